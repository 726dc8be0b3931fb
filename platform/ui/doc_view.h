// The document/view framework over the window backend: CDocument, CView,
// CFrameWnd (main frame with menu, accelerators, title and one view),
// CSingleDocTemplate and the create context that ties them together.
// Commands route view -> document -> frame -> application.
#pragma once

#include <vector>

#include "platform/mfc/menu.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/position.h"
#include "platform/mfc/wnd.h"

class CControlBar;
class CDockState;
class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;

// The ids of the framework's standard commands and panes.
#ifndef ID_FILE_NEW
#define ID_FILE_NEW 0xE100
#endif
#ifndef ID_APP_EXIT
#define ID_APP_EXIT 0xE141
#endif
#ifndef ID_HELP_FINDER
#define ID_HELP_FINDER 0xE143
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#endif
#ifndef AFX_IDW_PANE_FIRST
#define AFX_IDW_PANE_FIRST 0xE900
#endif
#ifndef FWS_ADDTOTITLE
#define FWS_ADDTOTITLE 0x00008000u
#endif

struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument() = default;
  ~CDocument() override;

  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bAutoDelete = TRUE;

  const CString& GetTitle() const { return m_strTitle; }
  // Sets the title and updates the frames' titles.
  virtual void SetTitle(LPCSTR title);
  // Empties the document (DeleteContents), forgets its file and, unless the
  // program gave it a title of its own, calls it "Untitled".
  virtual BOOL OnNewDocument();
  // Reads the file at `path` through Serialize (a loading CArchive) after
  // DeleteContents; FALSE, emptied again, when it cannot be opened or read.
  virtual BOOL OnOpenDocument(LPCSTR path);
  // The document's file; the title becomes the file's name.
  virtual void SetPathName(LPCSTR path, BOOL add_to_recent = TRUE);
  const CString& GetPathName() const { return m_strPathName; }
  // Destroys the frames of the views (and so the views), then deletes the
  // document when m_bAutoDelete.
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hint_object = nullptr);
  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& Views() const { return m_viewList; }
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& position) const;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

 protected:
  CString m_strTitle;
  CString m_strPathName;
  std::vector<CView*> m_viewList;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hint_object);
  virtual void OnInitialUpdate();
  virtual void OnPrepareDC(CDC* /*dc*/) {}
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
  BOOL PreCreateWindow(CREATESTRUCT& create) override;
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();

 protected:
  CDocument* m_pDocument = nullptr;
  friend class CDocument;
  DECLARE_MESSAGE_MAP()
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd() = default;
  ~CFrameWnd() override;

  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  BOOL m_bAutoMenuEnable = TRUE;
  CString m_strTitle;  // the first field of the template string

  // Creates the frame for resource id `id`: its title string (first field
  // before '\n'), menu, accelerators; then its view from `context`.
  virtual BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  // Shows the frame (the only place that does): ShowWindow(command).
  virtual void ActivateFrame(int command = -1);
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* view) { m_pViewActive = view; }
  virtual CDocument* GetActiveDocument();
  // Lays out the children: the view fills the client area.
  virtual void RecalcLayout(BOOL notify = TRUE);
  virtual void InitialUpdateFrame(CDocument* document, BOOL make_visible);
  virtual void OnUpdateFrameTitle(BOOL add_to_title);
  // The bar child with control id `id` (AFX_IDW_STATUS_BAR, ...), or null.
  CControlBar* GetControlBar(UINT id) const;
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  // Docking: the sides bars may dock at (CBRS_ALIGN_*); docking a bar at
  // `side` (AFX_IDW_DOCKBAR_*; 0: the first enabled side); floating it in a
  // small window of its own at screen point `point`.
  void EnableDocking(DWORD style);
  DWORD DockStyle() const { return m_dwDockStyle; }
  // Forgets a bar that goes away (its destructor calls this).
  void RemoveControlBar(CControlBar* bar);
  // `rect` (screen coordinates) places the bar among the bars of its side,
  // nearer the edge than those further in; without it the bar goes back to
  // where it was last docked at that side, else after the others.
  void DockControlBar(CControlBar* bar, UINT side = 0, LPCRECT rect = nullptr);
  void FloatControlBar(CControlBar* bar, POINT point, DWORD style = 0);
  // The state of every bar of the frame, and putting bars where a state says.
  void GetDockState(CDockState& state) const;
  void SetDockState(const CDockState& state);
  // GetDockState and SaveState under `profile`, and the way back.
  void SaveBarState(LPCSTR profile) const;
  void LoadBarState(LPCSTR profile);
  // Shows `text` in the status bar's ID_SEPARATOR pane.
  void SetMessageText(LPCSTR text);
  BOOL PreTranslateMessage(MSG* message) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  // The frame passes the focus on to its active view, so the keys the user
  // types reach a window of its own (whose keys its accelerators see).
  afx_msg void OnSetFocus(CWnd* old_focus);
  afx_msg void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system_menu);
  afx_msg void OnMenuSelect(UINT item, UINT flags, HMENU menu);
  afx_msg void OnBarCheck(UINT id);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* state);
  // Floating bars are not the frame's descendants: they get the idle update here.
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wparam, LPARAM lparam);

 protected:
  CView* m_pViewActive = nullptr;
  CCreateContext* m_pContext = nullptr;
  DWORD m_dwDockStyle = 0;
  std::vector<CControlBar*> m_bars;  // bars known to the docking, in docking order
  // Every bar of the frame: those known to the docking, then its other bar children.
  std::vector<CControlBar*> AllBars() const;
  DECLARE_MESSAGE_MAP()
};

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  CDocTemplate(UINT id, CRuntimeClass* document_class, CRuntimeClass* frame_class, CRuntimeClass* view_class);
  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  virtual CDocument* OpenDocumentFile(LPCSTR path, BOOL make_visible = TRUE) = 0;
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
  // The n-th field (0 = window title) of the template's string.
  BOOL GetDocString(CString& text, int field) const;
};

class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)

 public:
  using CDocTemplate::CDocTemplate;
  ~CSingleDocTemplate() override;
  // The one document: made with its frame and view the first time, then
  // reused with its frame; new (`path` null: OnNewDocument) or read from the
  // file at `path` (OnOpenDocument, then SetPathName), and the frame updated;
  // showing is left to the caller (ActivateFrame). Null when the document
  // cannot be made or read: a frame made for it goes again, a reused
  // document is left new.
  CDocument* OpenDocumentFile(LPCSTR path, BOOL make_visible = TRUE) override;
  CDocument* m_pOnlyDoc = nullptr;
};
