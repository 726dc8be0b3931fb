// A small survey for the computation tests: objects, nodes, systems,
// observations, position filters and header records built field by field,
// and a computation bound to them.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "survey_config/computations/adj_def_list.h"
#include "survey_config/header/hdr_list.h"
#include "survey_config/lists/filt_def_list.h"
#include "survey_config/lists/node_def_list.h"
#include "survey_config/lists/obj_def_list.h"
#include "survey_config/lists/obs_def_list.h"
#include "survey_config/lists/sys_def_list.h"

// Owns the records a computation refers to. Computations and usages keep plain pointers into these
// lists, so they must not be used once the survey is gone.
struct ComputationSurvey {
    CObjDefList objects;
    CNodeDefList nodes;
    CSysDefList systems;
    CObsDefList observations;
    CFiltDefList filters;
    CHdrList headers;

    ComputationSurvey() = default;
    // The destructor deletes the records of the lists, so a copy sharing them would delete them a
    // second time.
    ComputationSurvey(const ComputationSurvey&) = delete;
    ComputationSurvey& operator=(const ComputationSurvey&) = delete;
    ~ComputationSurvey()
    {
        objects.DeleteAll();
        nodes.DeleteAll();
        systems.DeleteAll();
        observations.DeleteAll();
        filters.DeleteAll();
        headers.DeleteAll();
    }

    // Like the other builders, fills a local record and returns the pointer AppendCopy gives, so a
    // test can go on changing the record inside the list.
    sObjDef* Object(int id, int type = kObjTypeVessel)
    {
        sObjDef r{};
        InitObjectDefinition(r);
        r.Id = id;
        r.Type = type;
        return objects.AppendCopy(r);
    }
    // The node's number is its id + 1000, by which Node Links name it.
    sNodeDef* Node(int id, int objectId, int type = kNodeTypeVariable)
    {
        sNodeDef r{};
        r.Id = id;
        r.Number = id + 1000;
        r.ObjectId = objectId;
        r.Type = type;
        return nodes.AppendCopy(r);
    }
    sSysDef* System(int id, int type)
    {
        sSysDef r{};
        r.Size = kSysDefSize;
        r.Id = id;
        r.Type = type;
        return systems.AppendCopy(r);
    }
    sObsDef* Observation(int id, int type, int systemId, int node1, int node2 = 0, int quantity = 25)
    {
        sObsDef r{};
        r.Id = id;
        r.Type = type;
        r.SystemId = systemId;
        r.Node1 = node1;
        r.Node2 = node2;
        r.QuantityType = quantity;
        return observations.AppendCopy(r);
    }
    void NodeLink(int nodeA, int nodeB)
    {
        // Only the two node numbers at the start are filled in; the rest stays zero. Ids 1 and 2
        // are written as 1001 and 1002, matching the numbers Node gives out.
        std::uint8_t record[112] = {};
        const std::int32_t numbers[2] = {nodeA + 1000, nodeB + 1000};
        std::memcpy(record, numbers, sizeof numbers);
        headers.AddRecord(230, sizeof record, record, -1);
    }
    sFiltDef* Filter(int computationId, int objectId, double timeOut, double longTimeOut)
    {
        sFiltDef r{};
        // The defaults must come first, since they would overwrite the fields set below.
        SetFiltDefDefaults(&r);
        r.ComputationId = computationId;
        r.ObjectId = objectId;
        r.TimeOut = timeOut;
        r.LongTimeOut = longTimeOut;
        return filters.AppendCopy(r);
    }

    std::unique_ptr<CAdjustDef> Computation(int id = 1)
    {
        auto def = std::make_unique<CAdjustDef>(id, "computation");
        // The last argument, the tide model, is left null.
        def->SetContext(&objects, &systems, &observations, &nodes, &filters, nullptr);
        return def;
    }
    // A usage of the observation in state `state`, with the nodes resolved.
    static sAdjustObs* Use(CAdjustDef& def, sObsDef* observation, const CNodeDefList& nodes, int state = 0,
                           float timeOut = 0.0f)
    {
        auto usage = std::make_unique<sAdjustObs>();
        usage->Init();
        usage->Record.State = state;
        usage->Record.TimeOut = timeOut;
        usage->Observation = observation;
        // Reads the observation, so it must not be null here, unlike in a usage made by hand. Its
        // nodes should be in the list before this call.
        usage->FromNode = nodes.Find(observation->Node1);
        usage->ToNode = nodes.Find(observation->Node2);
        // A refused usage is freed on return; an accepted one belongs to the definition, and the
        // caller gets a pointer it must not delete.
        if (!def.AddObservation(usage.get())) {
            return nullptr;
        }
        return usage.release();
    }
};
