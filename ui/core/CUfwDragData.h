#pragma once
// What a drag from outside carries, as the framework's drag listeners see it, and the
// process-wide use count of drag and drop. Windows accept drops only while someone holds
// the use count (the editor takes it in Init and gives it back in Exit).
#include <memory>
#include <string>
#include <vector>

#include "ui/core/UfwListeners.h"

class CUfwOffscreenContext;

// The format of a dropped file list; every item of such a drag names one file.
constexpr int kUfwDragFormatFiles = 15;
// Longest path an item holds, with its terminating zero.
constexpr int kUfwDragNameSize = 260;

// Effects a drag listener answers; anything else refuses the drag.
enum : int { kUfwDragEffectNone = 0, kUfwDragEffectMove = 1, kUfwDragEffectCopy = 2, kUfwDragEffectLink = 3 };

// One dragged entry: a file (format kUfwDragFormatFiles, name the path, no data) or raw
// data of another format (name empty).
struct UfwDragDataItem {
  int format;
  const void* data;
  int size;
  int index;
  char name[kUfwDragNameSize];
};

class CUfwDragData {
 public:
  CUfwDragData();
  ~CUfwDragData();
  CUfwDragData(const CUfwDragData&) = delete;
  CUfwDragData& operator=(const CUfwDragData&) = delete;

  // Makes the 32 x 32 picture of the drag; laterEvent is false for the entering event.
  bool Create(bool laterEvent);
  void Destroy();
  // Appends a file; a path that does not fit an item is left out (false).
  bool AddFile(const std::string& path);
  // Appends raw data of a format; the data must outlive the drag data.
  void AddData(int format, const void* data, int size);

  bool IsCreated() const { return m_created; }
  bool IsLaterEvent() const { return m_laterEvent; }
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // Null out of range.
  const UfwDragDataItem* GetItem(int index) const;
  CUfwOffscreenContext* GetOffscreen() const { return m_offscreen.get(); }

 private:
  std::unique_ptr<CUfwOffscreenContext> m_offscreen;
  bool m_laterEvent = false;
  std::vector<UfwDragDataItem> m_items;
  bool m_created = false;
};

// Takes the use count; the first call makes the marker. Answers whether it exists.
bool UfwOleAcquire();
// Gives the count back; the last release removes the marker.
void UfwOleRelease();
// The marker passed to drag listeners as their token; null while nobody holds the count.
void* UfwOleToken();

// A window's acceptance of drops: while it exists, drag events of the native window reach
// the window's drag listener part in screen coordinates.
namespace Ufw {
class INativeWindow;
struct NativeEvent;
}  // namespace Ufw

class CUfwDropTarget {
 public:
  CUfwDropTarget(Ufw::INativeWindow* native, CUfwDragListener* listener);
  ~CUfwDropTarget();
  CUfwDropTarget(const CUfwDropTarget&) = delete;
  CUfwDropTarget& operator=(const CUfwDropTarget&) = delete;

  // Tells the window system that the window takes drops; false when it cannot.
  bool Register();
  // Delivers a drag event of the native window; answers the effect to report back.
  UfwDragEffect Deliver(const Ufw::NativeEvent& event);

 private:
  Ufw::INativeWindow* m_native;
  CUfwDragListener* m_listener;
  bool m_registered = false;
};
