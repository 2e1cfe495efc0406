#include "tests/rooms/IncludeRules.h"

namespace Rooms {
namespace {

// The lower rooms every room of a subsystem may use.
constexpr std::string_view kBase = "base", kBaseDialogs = "base/dialogs", kVst = "vst", kResources = "resources";
constexpr std::string_view kSynth = "synth", kUiPlatform = "ui/platform", kUiCore = "ui/core",
                           kUiResources = "ui/resources", kUiDialogs = "ui/dialogs", kUiControls = "ui/controls";
constexpr std::string_view kLayers = "editor/layers", kPageKit = "editor/pages/kit";

std::vector<std::string_view> Join(std::vector<std::string_view> a, const std::vector<std::string_view>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string_view>& BelowUi() {
  static const std::vector<std::string_view> rooms{kBase, kBaseDialogs, kVst, kResources, kUiPlatform};
  return rooms;
}
const std::vector<std::string_view>& Ui() {
  // The framework's rooms lean on each other (a window opens its dialogs, the bitmap
  // cache holds framework bitmaps); together they stand beneath the controls.
  static const std::vector<std::string_view> rooms = Join(BelowUi(), {kUiCore, kUiResources, kUiDialogs});
  return rooms;
}
const std::vector<std::string_view>& BelowEditor() {
  static const std::vector<std::string_view> rooms = Join(Ui(), {kUiControls, kSynth});
  return rooms;
}
const std::vector<std::string_view>& BelowPages() {
  static const std::vector<std::string_view> rooms = Join(BelowEditor(), {kLayers, kPageKit});
  return rooms;
}
const std::vector<std::string_view>& BelowWindow() {
  static const std::vector<std::string_view> rooms =
      Join(BelowPages(), {"editor/pages/program", "editor/pages/combimulti", "editor/pages/global",
                          "editor/pages/browsers", "editor/pagemenu"});
  return rooms;
}
const std::vector<std::string_view>& Hosts() {
  static const std::vector<std::string_view> rooms{kBase, kBaseDialogs, kVst, "vsthost"};
  return rooms;
}

}  // namespace

const std::vector<Room>& Table() {
  static const std::vector<Room> table{
      {kBase, {}},
      {kBaseDialogs, {kBase}},
      {kResources, {}},
      {kVst, {kBase}},
      // Subsystem 1 is one room to the others; its sub-rooms (image, params, sections,
      // link, remote, tables, files) are its own business.
      {kSynth, {kBase, kBaseDialogs}},
      {kUiPlatform, {kBase, kBaseDialogs}},
      {kUiCore, Ui()},
      {kUiResources, Ui()},
      {kUiDialogs, Ui()},
      {kUiControls, Ui()},
      {kLayers, BelowEditor()},
      {kPageKit, Join(BelowEditor(), {kLayers})},
      {"editor/pages/program", BelowPages()},
      {"editor/pages/combimulti", BelowPages()},
      {"editor/pages/global", BelowPages()},
      {"editor/pages/browsers", BelowPages()},
      {"editor/pagemenu", BelowPages()},
      // The plug-in and its main window call each other: the window is the plug-in's
      // editor, and its controls reach the plug-in's MIDI paths.
      {"editor/mainwindow", Join(BelowWindow(), {"editor/shell"})},
      {"editor/shell", Join(BelowWindow(), {"editor/mainwindow"})},
      {"vsthost", {kBase, kBaseDialogs, kVst}},
      {"rtas", Hosts()},
      {"standalone", Hosts()},
  };
  return table;
}

const Room* RoomOf(std::string_view path) {
  const Room* best = nullptr;
  for (const Room& room : Table()) {
    const bool inside = path.size() > room.path.size() && path.substr(0, room.path.size()) == room.path &&
                        path[room.path.size()] == '/';
    if (inside && (best == nullptr || room.path.size() > best->path.size())) best = &room;
  }
  return best;
}

std::string Violation(std::string_view file, std::string_view target) {
  const Room* from = RoomOf(file);
  if (from == nullptr) return {};
  const Room* to = RoomOf(target);
  if (to == nullptr) {
    // Headers outside the rooms (tests, tools) are never for the product.
    const bool ours = target.find('/') != std::string_view::npos;
    return ours ? std::string(file) + " includes " + std::string(target) + ", which lies in no room" : std::string();
  }
  if (to == from) return {};
  for (std::string_view allowed : from->mayUse)
    if (allowed == to->path) return {};
  return std::string(file) + " (" + std::string(from->path) + ") includes " + std::string(target) + " (" +
         std::string(to->path) + "), which it may not use";
}

}  // namespace Rooms
