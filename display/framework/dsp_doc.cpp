// The framework's document: construction, close and destruction.
#include "display/framework/dsp_doc.h"

#include "display/framework/dsp_app.h"
#include "platform/ui/app.h"

IMPLEMENT_DYNAMIC(CDspDoc, CDocument)

CDspDoc::CDspDoc() : m_ProjectSettings(true, 1)
{
    m_pMutex = new CMutex(FALSE, nullptr);
    m_pLock = new CSingleLock(m_pMutex, FALSE);
}

CDspDoc::~CDspDoc()
{
    ClearConfigurationLists();
    m_EsDtmDefList.DeleteAll();
    m_ObjDefList.DeleteAll();
    m_AnchorDefList.DeleteAll();
    if (m_pLock != nullptr) {
        // The lock object was built on m_pMutex, so it is released and deleted while the mutex
        // still exists; the reverse order would leave it a dangling pointer.
        m_pLock->Unlock();
        delete m_pLock;
        m_pLock = nullptr;
    }
    delete m_pMutex;
    m_pMutex = nullptr;
    delete m_pVelocityProfile;
    m_pVelocityProfile = nullptr;
}

BOOL CDspDoc::OnNewDocument()
{
    return CDocument::OnNewDocument() ? 1 : 0;
}

void CDspDoc::OnCloseDocument()
{
    if (auto* app = dynamic_cast<CDspApp*>(AfxGetApp())) {
        // The worker writes into this document, so it has to stop before the base close deletes
        // it. No member may be touched after that call.
        app->StopWorkerThread();
    }
    CDocument::OnCloseDocument();
}

void CDspDoc::ClearConfigurationLists()
{
    m_AdjDefList.DeleteAll();
    m_SysDefList.DeleteAll();
    m_NodeDefList.DeleteAll();
    m_ObsDefList.DeleteAll();
    m_HdrList.DeleteAll();
}
