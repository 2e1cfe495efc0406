#pragma once
// The About box: the "Image_About" picture centred over the dimmed main window, with the
// product name and version in its lower right corner. Any click, Escape or Enter closes
// it at the main window layer's next idle step.
#include <string>

#include "editor/layers/ModalLayer.h"

class CUfwBmp;
class QEStaticText;

class AboutLayer : public ModalLayer {
 public:
  static constexpr const char* kImageName = "Image_About";

  // Takes the picture from the bitmap cache.
  AboutLayer(const std::string& productName, const std::string& version);
  ~AboutLayer() override;

  // The text under the picture: "<product> Ver. <version>".
  bool BuildLayers() override;
  bool TearDownLayers() override;
  void Paint() override;
  bool OnLButtonDown(CUfwMouse* mouse, int x, int y, UfwKeyModifiers mods) override;

  CUfwBmp* GetImage() const { return m_image; }
  QEStaticText* GetText() const { return m_text; }
  const std::string& GetProductText() const { return m_productText; }
  const std::string& GetVersionText() const { return m_versionText; }

 private:
  int ImageX() const;
  int ImageY() const;

  CUfwBmp* m_image = nullptr;  // the bitmap cache's
  std::string m_productText;
  std::string m_versionText;
  QEStaticText* m_text = nullptr;  // owned
};
