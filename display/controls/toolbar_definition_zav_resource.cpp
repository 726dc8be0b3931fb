// The resource-bitmap toolbar definition and the menu image hand-over.
#include "display/controls/toolbar_definition_zav_resource.h"

#include "platform/suite/zav_resource_bitmaps.h"

// Turns a tool bar's image ids into a library image list and hands such a list to the items of a
// bitmap menu. The definition keeps no images of its own: creating and releasing both go to
// CZavResourceBitmaps, so a list made here must go back through ReleaseImageList. The load and
// save overrides refuse, which leaves the default command list in use at start. The menu function
// relies on image i and command i sharing one index.
CToolbarDefinitionZavResource::CToolbarDefinitionZavResource(Zav::UI::Customizable::CCommandSetBase* commandSet,
                                                             const CString& name)
    : CToolbarDefinitionBase(commandSet), m_name(name) {}

CToolbarDefinitionZavResource::~CToolbarDefinitionZavResource() = default;

CImageList* CToolbarDefinitionZavResource::CreateImageList(const std::vector<UINT>& /*commandIds*/,
                                                           const std::vector<int>& imageIds, int mode, int palette,
                                                           int sizeClass) {
  std::vector<RegisteredIcons> icons;
  icons.reserve(imageIds.size());
  for (const int id : imageIds) icons.push_back(static_cast<RegisteredIcons>(id));
  return CZavResourceBitmaps::CreateImageList(icons, static_cast<ButtonSize>(sizeClass),
                                              static_cast<ImageListMode>(mode), static_cast<PaletteMode>(palette),
                                              nullptr);
}

void CToolbarDefinitionZavResource::ReleaseImageList(CImageList* list) { CZavResourceBitmaps::FreeImageList(list); }

bool CToolbarDefinitionZavResource::LoadToolbarDefinition(UINT /*toolbarId*/, std::vector<UINT>& /*commands*/) {
  return false;
}

bool CToolbarDefinitionZavResource::SaveToolbarDefinition(UINT /*toolbarId*/, const std::vector<UINT>& /*commands*/) {
  return false;
}

bool AttachToolbarImagesToMenu(CBitmapMenu* menu, const std::vector<UINT>& commandIds, CImageList* images) {
  if (menu == nullptr || images == nullptr || images->m_hImageList == nullptr) return true;
  CImageList copy;
  if (!copy.Create(images)) return true;
  IMAGEINFO info{};
  // An empty list has no image 0, so the call fails and the menu keeps the image size it had.
  if (ImageList_GetImageInfo(images->m_hImageList, 0, &info)) {
    menu->SetImageSize(info.rcImage.right - info.rcImage.left, info.rcImage.bottom - info.rcImage.top);
  }
  if (::IsMenu(menu->m_hMenu)) {
    for (size_t i = 0; i < commandIds.size(); ++i) {
      // A skipped command still uses up its index: with commands 10, 11, 12 and 11 absent, 12
      // still gets image 2.
      if (::GetMenuState(menu->m_hMenu, commandIds[i], MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
      menu->ModifyItemImage(static_cast<const wchar_t*>(nullptr), commandIds[i], &copy, static_cast<int>(i));
    }
  }
  return true;
}
