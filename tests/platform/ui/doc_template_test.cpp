// The single-document template under Xvfb: a file path is read into the
// document through Serialize and names it; the one document and its frame
// are reused by File New and File Open; a file that cannot be read leaves a
// new document, or, at start, no frame.
#include <gtest/gtest.h>
#include <wx/evtloop.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/mfc/archive.h"
#include "platform/ui/app.h"
#include "platform/ui/wx_window_system.h"
#include "tests/platform/mfc/resources/test_resource_ids.h"
#include "tests/platform/ui/wx_session.h"

namespace {

class DepthDoc : public CDocument {
  DECLARE_DYNCREATE(DepthDoc)

 public:
  // A DWORD takes four bytes in the archive, so a file has to hold at least that many for the load
  // to succeed.
  DWORD depth = 0;
  // The same document object serves one file after another, so this reset keeps a value from the
  // previous file from showing in a new document.
  void DeleteContents() override { depth = 0; }
  void Serialize(CArchive& archive) override {
    if (!archive.IsStoring()) archive >> depth;
  }
};
IMPLEMENT_DYNCREATE(DepthDoc, CDocument)

class DepthView : public CView {
  DECLARE_DYNCREATE(DepthView)

 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(DepthView, CView)

class DepthFrame : public CFrameWnd {
  DECLARE_DYNCREATE(DepthFrame)
};
IMPLEMENT_DYNCREATE(DepthFrame, CFrameWnd)

class DepthApp : public CWinApp {
 public:
  CCommandLineInfo info;
  BOOL InitInstance() override {
    AddDocTemplate(new CSingleDocTemplate(IDR_TEST_FRAME, RUNTIME_CLASS(DepthDoc), RUNTIME_CLASS(DepthFrame),
                                          RUNTIME_CLASS(DepthView)));
    // The command in info decides what opens, so a test must fill it in before calling
    // InitInstance. The command's result becomes the result of InitInstance.
    return ProcessShellCommand(info);
  }
};

std::string WriteFile(const std::string& name, const std::string& bytes) {
  // The process id keeps test processes that run at the same time from overwriting each other's
  // files.
  const std::string path = "/tmp/zav_doc_" + std::to_string(::getpid()) + "_" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
}

class DocTemplate : public testing::Test {
 protected:
  void SetUp() override {
    ZAV_REQUIRE_WX();
    Zav::ui::InstallWxWindowSystem();
    loop_ = std::make_unique<wxEventLoop>();
    // The activator makes loop_ the current event loop for the whole test, and it holds a plain
    // pointer to it, so the loop has to outlive it.
    active_ = std::make_unique<wxEventLoopActivator>(loop_.get());
    // The explicit length is needed because the bytes include zeros; without it the string would
    // end after the first byte. Read low byte first, 2A 00 00 00 is 0x2A, or 42.
    good_ = WriteFile("depth.dat", std::string("\x2A\x00\x00\x00", 4));
    // Two bytes are only half of a DWORD, so the file opens but the read in Serialize runs out of
    // data.
    short_ = WriteFile("short.dat", std::string("\x2A\x00", 2));
  }
  void TearDown() override {
    // A test whose start failed has no main window, so there is nothing to close and no message
    // loop to run.
    if (app_.m_pMainWnd != nullptr) {
      app_.m_pMainWnd->SendMessage(WM_CLOSE);
      app_.Run();
    }
    // The activator goes before the loop it points to, and both go before the window system is
    // removed.
    active_.reset();
    loop_.reset();
    Zav::platform::SetWindowSystem(nullptr);
    std::remove(good_.c_str());
    std::remove(short_.c_str());
  }
  CString FrameTitle() const {
    CString title;
    app_.m_pMainWnd->GetWindowText(title);
    return title;
  }
  DepthApp app_;
  std::string good_;
  std::string short_;
  std::unique_ptr<wxEventLoop> loop_;
  std::unique_ptr<wxEventLoopActivator> active_;
};

TEST_F(DocTemplate, FileOpenReadsTheFileAndNamesTheDocument) {
  app_.info.m_nShellCommand = CCommandLineInfo::FileOpen;
  app_.info.m_strFileName = good_.c_str();
  ASSERT_TRUE(app_.InitInstance());
  auto* frame = dynamic_cast<CFrameWnd*>(app_.m_pMainWnd);
  ASSERT_NE(nullptr, frame);
  auto* document = dynamic_cast<DepthDoc*>(frame->GetActiveDocument());
  ASSERT_NE(nullptr, document);
  EXPECT_EQ(42u, document->depth);
  EXPECT_STREQ(good_.c_str(), document->GetPathName());
  // The title is the path after its last slash: /tmp/zav_doc_7_depth.dat gives
  // zav_doc_7_depth.dat.
  const std::string name = good_.substr(good_.rfind('/') + 1);
  EXPECT_STREQ(name.c_str(), document->GetTitle());
  EXPECT_STREQ((name + " - Echo Test").c_str(), FrameTitle());
}

TEST_F(DocTemplate, FileNewAndOpenReuseTheDocumentAndItsFrame) {
  // info is left at its defaults here, which start the program with a new document and its frame.
  ASSERT_TRUE(app_.InitInstance());
  CWnd* frame = app_.m_pMainWnd;
  CDocTemplate* document_template = app_.m_templates.front();
  CDocument* first = document_template->OpenDocumentFile(good_.c_str());
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(frame, app_.m_pMainWnd) << "the frame stays";
  EXPECT_EQ(42u, dynamic_cast<DepthDoc*>(first)->depth);

  frame->SendMessage(WM_COMMAND, ID_FILE_NEW);
  EXPECT_EQ(frame, app_.m_pMainWnd);
  EXPECT_TRUE(Zav::ui::PumpPending()) << "File New does not end the program";
  auto* document = dynamic_cast<DepthDoc*>(dynamic_cast<CFrameWnd*>(frame)->GetActiveDocument());
  ASSERT_EQ(first, document) << "the one document is reused";
  EXPECT_EQ(0u, document->depth);
  EXPECT_STREQ("Untitled", document->GetTitle());
  EXPECT_TRUE(document->GetPathName().IsEmpty());

  // A file that cannot be read: nothing opened, a new document stays.
  ASSERT_EQ(first, document_template->OpenDocumentFile(good_.c_str()));
  // The good file was loaded again just before, so depth was 42; the zero checked next shows that
  // the failed load cleared it, not that it was zero already.
  EXPECT_EQ(nullptr, document_template->OpenDocumentFile(short_.c_str()));
  EXPECT_EQ(0u, document->depth);
  EXPECT_STREQ("Untitled", document->GetTitle());
  EXPECT_EQ(frame, app_.m_pMainWnd);
  EXPECT_TRUE(Zav::ui::PumpPending());
}

TEST_F(DocTemplate, AMissingFileAtStartLeavesNoFrame) {
  app_.info.m_nShellCommand = CCommandLineInfo::FileOpen;
  // The suffix names a path that SetUp never writes, so opening fails before Serialize can read
  // anything.
  app_.info.m_strFileName = (good_ + ".missing").c_str();
  EXPECT_FALSE(app_.InitInstance());
  EXPECT_EQ(nullptr, app_.m_pMainWnd);
  EXPECT_FALSE(Zav::ui::PumpPending()) << "the program ends";
}

}  // namespace
