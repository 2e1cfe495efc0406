#include "editor/pages/GlobalSoftwareSetupLayer.h"

#include "synth/IRemoteSynth.h"
#include "ui/controls/QEControlCreater.h"
#include "ui/controls/QEDropdownList.h"

using namespace Q27Q0;
using namespace PageKit::TableNames;
using PageKit::Check;

namespace {

constexpr CtlSpec Label(int x, int y, int w, const char* text, bool bold = false) {
  return {.kind = K::Label, .x = x, .y = y, .w = w, .h = 13, .text = text, .bold = bold};
}
constexpr int RowY(int i) { return 31 + 22 * i; }

// From the block's corner (15, 8): the kinds of data the song keeps.
constexpr CtlSpec kTotalRecall[] = {
    Label(16, 6, 150, "Total Recall Data Setting", true),
    Check(15, RowY(0), 0x8100), Label(33, RowY(0), 60, "All"),
    Check(38, RowY(1), 0x8200), Label(56, RowY(1), 60, "Prog"),
    Check(38, RowY(2), 0x8500), Label(56, RowY(2), 60, "Combi"),
    Check(38, RowY(3), 0x8800), Label(56, RowY(3), 60, "Multi"),
    Check(38, RowY(4), 0x8A00), Label(56, RowY(4), 60, "Drum Kit"),
    Check(38, RowY(5), 0x8C00), Label(56, RowY(5), 60, "Arp. Pattern"),
    Check(38, RowY(6), 0x8E00), Label(56, RowY(6), 60, "Global"),
    {.kind = K::Dropdown, .x = 125, .y = 53, .style = 2, .param = 0x8300},
    {.kind = K::Dropdown, .x = 125, .y = 75, .style = 2, .param = 0x8600},
};
constexpr CtlSpec kOthers[] = {
    Check(349, 62, GlobalSoftwareSetupLayer::kAutoLocalControl),
    Label(368, 62, 100, "Auto Local Control"),
    Label(33, 204, 100, "MIDI Input:"),
    // Port names run long: the widest list.
    {.kind = K::Dropdown, .x = 133, .y = 204, .style = QEControlCreater::kWideDropdownStyle,
     .id = GlobalSoftwareSetupLayer::kMIDIInList},
    Label(33, 228, 100, "MIDI Output:"),
    {.kind = K::Dropdown, .x = 133, .y = 228, .style = QEControlCreater::kWideDropdownStyle,
     .id = GlobalSoftwareSetupLayer::kMIDIOutList},
};

}  // namespace

GlobalSoftwareSetupLayer::GlobalSoftwareSetupLayer(IRemoteSynth* synth)
    : GlobalPageLayerBase(synth, kSectionSetup, PageKit::GlobalPage::kSoftwareSetup) {}

bool GlobalSoftwareSetupLayer::BuildLayers() {
  PageKit::PageBuilder page = Builder();
  page.Shifted(15, 8).AddAll(kTotalRecall);
  page.AddAll(kOthers);
  m_in = dynamic_cast<QEDropdownList*>(Control(kMIDIInList));
  m_out = dynamic_cast<QEDropdownList*>(Control(kMIDIOutList));
  FillPortList(true);
  FillPortList(false);
  return GlobalPageLayerBase::BuildLayers();
}

void GlobalSoftwareSetupLayer::FillPortList(bool input) {
  QEDropdownList* list = input ? m_in : m_out;
  if (list == nullptr || m_synth == nullptr) return;
  list->ClearItems();
  MIDIPortDesc out, in;
  const bool connected = m_synth->GetConnectionInfo(&out, &in, nullptr, nullptr, nullptr);
  const std::string& connectedName = input ? in.name : out.name;
  std::vector<std::string> names;
  for (const MIDIPortDesc& port : input ? m_synth->GetMIDIInPorts() : m_synth->GetMIDIOutPorts())
    names.push_back(port.name);
  const std::string stored(GetParamText(kSectionSetup, input ? kMIDIInName : kMIDIOutName).Full());
  const PageKit::PortList composed = PageKit::ComposePortList(names, connected ? connectedName : std::string(), stored);
  for (const std::string& entry : composed.entries) list->AddItemText(entry.c_str(), false);
  list->SetValue(composed.selected, true);
}

void GlobalSoftwareSetupLayer::OnControlValueChanged(CUfwControl* control, int value) {
  const int id = control != nullptr ? control->GetId() : 0;
  if (id == kMIDIInList || id == kMIDIOutList) {
    std::string entry;
    auto* list = static_cast<QEDropdownList*>(control);
    // Stored only; the next connection uses it.
    if (list->GetItemText(&entry, value)) {
      const std::string name = PageKit::PortNameToStore(entry);
      if (!name.empty()) SetParamText(kSectionSetup, id == kMIDIInList ? kMIDIInName : kMIDIOutName, name.c_str());
    }
  }
  GlobalPageLayerBase::OnControlValueChanged(control, value);
}

void GlobalSoftwareSetupLayer::OnConnectionState(IRemoteSynth* synth, bool connected, bool responding) {
  {
    PageUiLock hold(this);
    FillPortList(true);
    FillPortList(false);
  }
  GlobalPageLayerBase::OnConnectionState(synth, connected, responding);
}
