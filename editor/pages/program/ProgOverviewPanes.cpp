#include "editor/pages/program/ProgOverviewPanes.h"

#include <string>

#include "editor/layers/QEControlContainer.h"
#include "editor/layers/QESynthLayer.h"
#include "editor/pages/kit/PageBuilder.h"
#include "editor/pages/program/ProgOverview.h"
#include "synth/remote/IRemoteSynth.h"
#include "ui/resources/CFontTable.h"
#include "ui/core/CUfwDrawContext.h"
#include "ui/controls/CRWCtrlEnvelopeGraph.h"
#include "ui/controls/CRWCtrlFilterGraph.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEStaticText.h"

using namespace Q27Q0;

namespace PageKit {

namespace {

constexpr const char* kFont = "FontGeneva9";
constexpr uint32_t kTitleColour = 0xFF000000, kValueColour = 0xFFFFFFFF;
// Rows of a pane's light title strip: a text standing on it is dark like the title, one
// below it light on the dark body.
constexpr int kTitleStripRows = 16;
constexpr int kTextHeight = 10;

// One pane: its skin at (x, y), its title, and the controls placed inside it.
class Pane {
 public:
  Pane(QESynthLayer* layer, const char* skin, int x, int y, const char* title, int titleX, int titleY, int jump)
      : m_builder(layer, nullptr) {
    m_panel = m_builder.AddPanel(skin, x, y, 0, 0, false);
    m_panel->SetJumpCode(jump);
    m_creater = QEControlCreater(m_panel->GetBackground(), m_panel->GetX(), m_panel->GetY());
    // As wide as the title: a wider box would clear the value beside it.
    const CFontTable* fonts = CFontTable::Instance();
    const int width = UfwTextWidth(fonts != nullptr ? fonts->FindFont(kFont) : nullptr, title);
    Add(m_creater.CreateStaticText(titleX, titleY, width, kTextHeight, title, kFont, kTitleColour, 0, 0, -1));
  }
  // One glyph cell high, so that a text redrawn leaves the one below it alone.
  void Text(int x, int y, int width, const char* text, int id) {
    const uint32_t colour = y < kTitleStripRows ? kTitleColour : kValueColour;
    Add(m_creater.CreateStaticText(x, y, width, kTextHeight, text, kFont, colour, 0, 0, id));
  }
  void Envelope(int x, int y, int type, int id) { Add(m_creater.CreateMiniEnvelopeGraph(x, y, type, id)); }
  void Filter(int x, int y, int id) { Add(m_creater.CreateMiniFilterGraph(x, y, id)); }

 private:
  void Add(CUfwControl* control) { m_builder.Place(control, m_panel); }

  PageBuilder m_builder;
  QEControlContainer* m_panel;
  QEControlCreater m_creater{nullptr, 0, 0};
};

}  // namespace

void BuildOverviewPanes(QESynthLayer* layer) {
  Pane basic(layer, "Container_ProgPlay_Overview_Basic", 261, 343, "Basic", 6, 4, kJumpBasic);
  basic.Text(8, 22, 100, "OSC MODE : ", kOverviewOscMode);
  Pane pitch(layer, "Container_ProgPlay_Overview_EG", 279, 389, "Pitch EG", 6, 4, kJumpPitchEG);
  pitch.Envelope(3, 16, 0, kOverviewPitchEG);
  for (int k = 0; k < 2; ++k) {
    const int o = kOverviewOscStride * k, y = 312 + 114 * k, j5 = kJumpOscStride * k;
    Pane osc(layer, "Container_ProgPlay_Overview_OSC", 397, 293 + 114 * k, k == 0 ? "OSC1" : "OSC2", 6, 5, kJumpOsc + j5);
    osc.Text(56, 6, 100, "Piano", kOverviewHiSample + o);
    osc.Text(161, 6, 100, "Piano", kOverviewLowSample + o);
    for (int j = 0; j < 2; ++j) {
      Pane lfo(layer, "Container_ProgPlay_Overview_LFO", 397, y + 44 * j, j == 0 ? "LFO1" : "LFO2", 6, 4,
              (j == 0 ? kJumpLfo1 : kJumpLfo2) + j5);
      lfo.Text(6, 19, 70, "XXX", kOverviewLfo1 + o + 2 * j);
      lfo.Text(6, 31, 70, "XXX", kOverviewLfo1Freq + o + 2 * j);
    }
    Pane filter(layer, "Container_ProgPlay_Overview_FG", 477, y, "Filter", 4, 4, kJumpFilter + j5);
    filter.Text(44, 6, 42, "XXX", kOverviewFilterTitle + o);
    filter.Text(44, 17, 42, "XXX", kOverviewFilterType + o);
    filter.Filter(3, 30, kOverviewFilterGraph + o);
    Pane amp(layer, "Container_ProgPlay_Overview_FG", 567, y, "AMP", 4, 4, kJumpAmp + j5);
    amp.Text(44, 6, 42, "XXX", kOverviewAmpLevel + o);
    amp.Text(44, 17, 42, "XXX", kOverviewAmpPan + o);
    amp.Envelope(3, 30, 2, kOverviewAmpEG + o);
  }
  Pane insert(layer, "Container_ProgPlay_Overview_Basic", 673, 343, "Insert FX", 4, 4, kJumpInsertFX);
  insert.Text(8, 22, 100, "No Effect", kOverviewInsertFX);
  Pane master(layer, "Container_ProgPlay_Overview_MasterFX", 673, 389, "Master FX", 6, 4, kJumpMasterFX);
  master.Text(8, 22, 100, "No Effect", kOverviewMFX1);
  master.Text(8, 43, 100, "No Effect", kOverviewMFX2);
  Pane eq(layer, "Container_ProgPlay_Overview_MasterEQ", 673, 447, "Master EQ", 5, 5, kJumpMasterEQ);
}

void UpdateProgOverview(QESynthLayer* layer) {
  IRemoteSynth* synth = layer->GetSynth();
  if (synth == nullptr) return;
  const int mode = synth->GetMode();
  if ((mode != kModeProgramPlay && mode != kModeProgramEdit) || synth->GetSoundSection(kModeProgramEdit) == nullptr)
    return;

  OverviewSource source;
  source.value = [layer](int id) { return layer->GetParamValue(3, id); };
  source.text = [layer](int id) { return std::string(layer->GetParamText(3, id).Full()); };
  source.flags = [layer](int id) {
    ParamDef row{};
    return layer->GetParamRange(&row, 3, id) ? row.flags : 0u;
  };
  const OverviewFill fill = ComposeOverview(source);
  for (const OverviewText& text : fill.texts)
    if (CUfwControl* control = layer->FindControl(text.id, 0)) control->SetText(text.text.c_str(), true);
  for (const auto& [id, enabled] : fill.enabled) {
    if (CUfwControl* control = layer->FindControl(id, 0)) enabled ? control->Enable(true) : control->Disable(true);
  }
  for (const OverviewGraph& graph : fill.graphs) {
    CUfwControl* control = layer->FindControl(graph.id, 0);
    if (graph.filter) {
      auto* filter = dynamic_cast<CRWCtrlFilterGraph*>(control);
      if (filter == nullptr) continue;
      filter->SetFilterType(graph.filterType, true);
      for (const EnvelopePoint& p : graph.points) filter->SetPoint(p.index, p, true);
    } else if (auto* envelope = dynamic_cast<CRWCtrlEnvelopeGraph*>(control)) {
      for (const EnvelopePoint& p : graph.points) envelope->SetPoint(p.index, p, true);
    }
  }
  layer->SetDirty();
}

}  // namespace PageKit
