#pragma once
// The mini program selector: a timbre's or track's program as bank, number and name, read
// from the remote synth. A click on it is taken over by the page, which opens the program
// browser.
#include "ui/controls/QESoundSelector.h"

class QEControlCreater;
namespace Q27Q0 {
class IRemoteSynth;
}

struct QEMiniProgramSelectorParams {
  int x = 0, y = 0;
  CUfwBmp* background = nullptr;  // not used
  int backgroundX = 0, backgroundY = 0;
  const BitmapFont* font = nullptr;  // null: "FontGeneva9"
  uint32_t textColour = 0;
};

class QEMiniProgramSelector : public QESelectorBase {
 public:
  static constexpr int kMaxValue = 896;  // 7 banks of 128 programs

  // Takes its size from the skin "MiniProgramSelector"; false without record or skin.
  bool Create(const QEMiniProgramSelectorParams* params, int id, int userValue);
  // The synth that names banks and programs; not owned.
  void SetRemoteSynth(Q27Q0::IRemoteSynth* synth) {
    m_synth = synth;
    m_needsRedraw = true;
  }
  void Draw(CUfwDrawContext* ctx) override;

 protected:
  bool ReportsClicks() const override { return true; }

 private:
  CUfwBmp* m_skin = nullptr;
  Q27Q0::IRemoteSynth* m_synth = nullptr;
};

// The selector at (x, y) of the factory's page, over its background.
QEMiniProgramSelector* CreateMiniProgramSelector(const QEControlCreater& factory, int x, int y, int id);
