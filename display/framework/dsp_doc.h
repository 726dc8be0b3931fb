// CDspDoc: the display framework's document. The worker thread copies the
// controller's configuration, results and fix records into it and the views
// draw from it; its mutex lets the two threads take turns.
#pragma once

#include <map>

#include "display/framework/controller_records.h"
#include "foundation/settings/project_settings.h"
#include "legacy_geodesy/engine/datum_trafo.h"
#include "platform/mfc/mfc_string.h"
#include "platform/mfc/sync_objects.h"
#include "platform/ui/doc_view.h"
#include "survey_config/computations/adj_def_list.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/anchor_def_list.h"
#include "survey_config/lists/es_dtm_def_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/snippet_settings.h"
#include "survey_config/lists/sys_def_list.h"
#include "survey_config/sound_velocity/velocity_profile.h"

// The locking rule: each thread has its own CSingleLock on m_pMutex (the user
// interface m_pLock, the worker the one it makes when it attaches); every
// operation on document data takes it for at most 2000 ms, skips its work when
// it is not obtained, and releases it before returning. A holder never locks
// again through the same lock object.
class CDspDoc : public CDocument {
    DECLARE_DYNAMIC(CDspDoc)

public:
    // All ints 0 (online flag 1), records zeroed, lists empty, no profile;
    // then the mutex (unnamed, not owned) and the user-interface lock
    // (unlocked).
    CDspDoc();
    // Empties every list, deletes the lock, the mutex and the profile.
    ~CDspDoc() override;
    CDspDoc(const CDspDoc&) = delete;
    CDspDoc& operator=(const CDspDoc&) = delete;

    // The base class's OnNewDocument: 1 when it succeeded, else 0.
    BOOL OnNewDocument() override;
    // Stops the running application's worker (when it is a CDspApp), then
    // the base close, which destroys frame and views and deletes the document.
    void OnCloseDocument() override;

    // Called by the worker under the document lock when a repeated CMD_INIT
    // has emptied the system, node, observation, header and computation
    // lists, before they
    // are read again: a derived document drops what points into them. Empty
    // here.
    virtual void OnConfigurationCleared() {}

    int m_nPrintRequest = 0;
    int m_bViewsReady = 0;
    CProjectSettings m_ProjectSettings;
    CSysDefList m_SysDefList;
    CObsDefList m_ObsDefList;
    CNodeDefList m_NodeDefList;
    CAdjDefList m_AdjDefList;  // CAdjustDef, owned
    CHdrList m_HdrList;
    Zav::display::sResultsRecord m_Results{};
    Zav::display::sFixRecord m_Fix{};
    CEsDtmDefList m_EsDtmDefList;
    CObjDefList m_ObjDefList;
    CAnchorDefList m_AnchorDefList;
    CSnippetSettingsArray m_SnippetSettings;
    unsigned char m_GeodeticSetup[Zav::display::kGeodeticSetupSize]{};
    // Built and destroyed with the document; nothing in the display calls it.
    // Its destruction empties the legacy geodesy's default spheroid and
    // projection slots (and stops the newer geodesy library when the legacy
    // side started it).
    CDatumTrafo m_DatumTrafo;
    int m_nSurveyState = 0;
    int m_bOnline = 1;
    unsigned char m_ResultsHeader[Zav::display::kResultsHeaderSize]{};
    int m_bResultsChanged = 0;
    CString m_ProjectTexts[6];
    std::map<int, CString> m_ProjectNames;
    int m_bAdvancedUserSupport = 0;
    int m_bComputeAttitudeSupport = 0;
    Zav::Svp::CVelocityProfile* m_pVelocityProfile = nullptr;
    CMutex* m_pMutex = nullptr;
    CSingleLock* m_pLock = nullptr;

    // Empties the computation list (its usages point at observations), then
    // the system, node, observation and header lists, deleting their records.
    // The caller holds the document lock.
    void ClearConfigurationLists();
};

static_assert(sizeof(CDspDoc::m_GeodeticSetup) == sizeof(sGeodeticSetup),
              "the document's geodetic setup block is one sGeodeticSetup");
