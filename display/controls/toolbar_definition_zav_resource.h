// The display's toolbar definition: every command image comes from the
// suite's resource-bitmap library, and no list is stored between runs. Also
// the hand-over of a definition's image list to a bitmap menu, so menu items
// show the same images as the tool-bar buttons.
#pragma once

#include <vector>

#include "display/controls/bitmap_menu.h"
#include "display/controls/toolbar_definition.h"
#include "platform/mfc/mfc_string.h"

class CToolbarDefinitionZavResource : public Zav::UI::Customizable::CToolbarDefinitionBase {
 public:
  // `name` (the display passes its command-line arguments) is kept, not read.
  CToolbarDefinitionZavResource(Zav::UI::Customizable::CCommandSetBase* commandSet, const CString& name);
  ~CToolbarDefinitionZavResource() override;

  // The library's list for the image ids, the size class as its button
  // size, `mode` as its list mode and `palette` as its palette mode.
  CImageList* CreateImageList(const std::vector<UINT>& commandIds, const std::vector<int>& imageIds, int mode,
                              int palette, int sizeClass) override;
  void ReleaseImageList(CImageList* list) override;
  bool LoadToolbarDefinition(UINT toolbarId, std::vector<UINT>& commands) override;
  bool SaveToolbarDefinition(UINT toolbarId, const std::vector<UINT>& commands) override;

  CString m_name;
};

// Image i of `images` becomes the item image of commandIds[i] in `menu`, at
// the size of image 0; commands the menu does not hold are skipped. The
// caller keeps `images`. Always true.
bool AttachToolbarImagesToMenu(CBitmapMenu* menu, const std::vector<UINT>& commandIds, CImageList* images);
