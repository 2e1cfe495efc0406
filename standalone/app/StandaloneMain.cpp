// The program "Q70 Editor": one frame window that runs the plug-in's editor without a
// sequencer. It takes no command line and keeps no settings of its own.
#include <cstdio>
#include <memory>
#include <string>

#include "standalone/HostStrings.h"
#include "standalone/MainFrame.h"
#include "standalone/QuitSignals.h"
#include "standalone/WarningBox.h"
#include "standalone/XDisplay.h"
#include "base/MessageLoop.h"

int main() {
  Ufw::MessageLoop& loop = Ufw::MessageLoop::Current();
  CMainFrame* running = nullptr;
  CQuitSignals signals;
  signals.Install([&](int signal) {
    if (running)
      running->Close(128 + signal);
    else
      loop.RequestQuit(128 + signal);
  });

  CXDisplay display;
  std::string why;
  if (!display.Open(nullptr, &why)) {
    std::fprintf(stderr, "%s: %s; it needs an X display to show its window.\n", LoadHostString(kIdsTitle),
                 why.c_str());
    return 1;
  }

  int exitCode = 0;
  {
    auto frame = std::make_unique<CMainFrame>();
    display.SetLostHandler([&] {
      std::fprintf(stderr, "%s: the connection to the X display was lost.\n", LoadHostString(kIdsTitle));
      frame->Close(1);
    });
    switch (frame->CreateEx(display)) {
      case CMainFrame::StartResult::Created:
        running = frame.get();
        frame->Show();
        exitCode = loop.Run();
        running = nullptr;
        break;
      case CMainFrame::StartResult::AnotherRunning:
        exitCode = 0;
        break;
      case CMainFrame::StartResult::Failed:
        exitCode = 1;
        break;
    }
    display.SetLostHandler(nullptr);
  }
  ReleaseWarningBoxFonts();
  return exitCode;
}
