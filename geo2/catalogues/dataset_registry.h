// The process-wide objects that describe the data installed on the machine:
// the EPSG dataset accessor, the model and predefined lists with their
// loaders, and the catalogue entry test. Each is created on first use and
// lives until the process ends (the finders, the predefined registry and the
// level table have their `instance` on their classes).
#pragma once

#include <memory>
#include <vector>

#include "geo2/base/info_list.h"
#include "geo2/catalogues/geoid_model_info.h"
#include "geo2/catalogues/shift_model_info.h"
#include "geo2/catalogues/predefined_info.h"

namespace Zav::geo2 {

class epsg_dataset;

/// The accessor on "EPSGGeodeticDataset.db" of the Setup model directory
/// (backslashes made "/", then "//" made "/"), or on default_dataset_file()
/// when no Setup folder holds it. Created once per process, never replaced.
/// Every accessor here is race-free: creation runs under its own once-flag,
/// and a creation that throws leaves the object absent for the next call.
epsg_dataset* shared_epsg_dataset();

}  // namespace Zav::geo2

namespace Zav::geo2::wkt {

info_list<geoid_model_info>* file_geoid_models();
info_list<geoid_model_info>* xml_geoid_models();
info_list<shift_model_info>* file_shift_models();
info_list<predefined_info>* predefined_infos();

/// The ".wkt" geoid models of the existing geoid folders.
std::vector<std::shared_ptr<geoid_model_info>> load_file_geoid_models();
/// The ".wkt" shift models of the existing shift, then NadCon folders.
std::vector<std::shared_ptr<shift_model_info>> load_file_shift_models();
/// The geoid models of the geoid model catalogue.
std::vector<std::shared_ptr<geoid_model_info>> load_catalogue_geoid_models();
/// The records of "predefined_info.wkt" of the Setup folders; empty without it.
std::vector<std::shared_ptr<predefined_info>> load_predefined_infos();

/// The catalogue entry test: whether the file geoid list (as loaded; it is
/// never loaded here) holds a record with the id of the entry code (a
/// negative code as its two's complement).
bool listed_in_geoid_files(int code);

}  // namespace Zav::geo2::wkt
