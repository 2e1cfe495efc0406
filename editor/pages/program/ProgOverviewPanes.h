#pragma once
// The read-only panes under the Program play page that sum up the current program: the
// panes and their texts and mini graphs on the main window layer, and their fill from
// the program-edit section.
class QESynthLayer;

namespace PageKit {

// The panes as panels of the layer, each control added to the layer, listened to, shown
// and entered in its pane. Placeholder texts stand until the first fill.
void BuildOverviewPanes(QESynthLayer* layer);
// Fills the panes from the program-edit section; nothing outside the program modes (2, 3)
// or without that section. Controls the layer does not hold are skipped.
void UpdateProgOverview(QESynthLayer* layer);

}  // namespace PageKit
