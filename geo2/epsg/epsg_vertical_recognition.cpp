// Turns free-text height-system labels ("NAVD88 height (ftUS)", "Normaal
// Amsterdams Peil", geoid-model names) into EPSG vertical CRS and datum codes:
// two fixed keyword tables walked row by row, then the dataset's name maps.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geo2/base/wkt/keywords.h"
#include "geo2/epsg/epsg_dataset.h"

namespace Zav::geo2 {
namespace {

// One test of a condition: true when the lowered text contains one of the
// keywords, or (first_token) when the first token equals one of them.
struct keyword_test {
    bool first_token = false;
    std::vector<std::string_view> any;
};

// What a row or a branch gives: a code to return, a vertical datum that still
// needs the unit and direction step (CRS table only), or the fallback.
enum class outcome_kind { code, datum, fallback };

struct outcome {
    outcome_kind kind = outcome_kind::fallback;
    std::int64_t code = 0;
};

constexpr outcome crs(std::int64_t code) { return {outcome_kind::code, code}; }
constexpr outcome datum(std::int64_t code) { return {outcome_kind::datum, code}; }
constexpr outcome fallback() { return {}; }

struct branch {
    std::vector<std::string_view> any;
    outcome result;
};

// A row holds when any of its clauses holds; a clause holds when all of its
// tests do. The branches are tried left to right, then `otherwise`.
struct keyword_row {
    std::vector<std::vector<keyword_test>> clauses;
    std::vector<branch> branches;
    outcome otherwise;
};

using keyword_table = std::vector<keyword_row>;

keyword_test has(std::vector<std::string_view> any) { return {false, std::move(any)}; }
keyword_test token_is(std::string_view token) { return {true, {token}}; }

// The French levelling name as it arrives from programs that lost its
// accents: each accented letter became U+FFFD (EF BF BD in UTF-8). Only
// these very bytes match.
constexpr std::string_view replaced_accents_name =
    "r\xEF\xBF\xBD"
    "f\xEF\xBF\xBD"
    "rence des altitudes fran\xEF\xBF\xBD"
    "aises";
static_assert(replaced_accents_name.size() == 40);

// The French rows' condition is the same in both tables.
std::vector<std::vector<keyword_test>> french_levelling_clauses()
{
    return {{has({"raf"}), has({"09"})},
            {has({"reference des altitudes francaises", replaced_accents_name, "francaises"})}};
}

const std::vector<std::string_view>& egm_words()
{
    static const std::vector<std::string_view> words{"egm", "earth gravitational model"};
    return words;
}
const std::vector<std::string_view>& british_words()
{
    static const std::vector<std::string_view> words{"ordnance", "odn", "newlyn", "osgm", "ostn"};
    return words;
}
const std::vector<std::string_view>& american_words()
{
    static const std::vector<std::string_view> words{"north american vertical datum",
                                                     "national geodetic vertical datum", "navd", "ngvd"};
    return words;
}

// Vertical CRS codes (or datums that go through the unit and direction step).
const keyword_table& vertical_crs_table()
{
    static const keyword_table table{
        {{{has(egm_words())}}, {{{"08"}, crs(3855)}, {{"96"}, crs(5773)}, {{"84"}, crs(5798)}}, fallback()},
        {{{has(british_words())}}, {{{"orkney"}, crs(5740)}, {{"offshore"}, crs(7707)}}, crs(5701)},
        {{{has({"poolbeg"})}}, {}, datum(5152)},
        {{{has({"belfast"})}}, {}, crs(5732)},
        {{{has({"taw"}), has({"dng"})}}, {}, crs(5710)},
        {{{has(american_words())}}, {{{"29"}, datum(5102)}, {{"88"}, datum(5103)}}, fallback()},
        {{{has({"canadian geodetic vertical datum", "cgvd"})}}, {{{"28"}, crs(5713)}}, crs(6647)},
        {{{has({"lallemand"})}}, {}, crs(5719)},
        {{{has({"ngf"}), has({"ign"})}}, {{{"69"}, crs(5720)}, {{"78"}, crs(5721)}}, fallback()},
        {french_levelling_clauses(), {}, crs(5720)},
        {{{has({"rac"}), has({"09"})}}, {}, crs(5721)},
        {{{has({"european vertical reference frame", "evrf"})}},
         {{{"2007"}, crs(5621)}, {{"2000"}, crs(5730)}},
         fallback()},
        {{{has({"australia", "ahd"})}}, {{{"tasmania"}, crs(5712)}}, crs(5711)},
        {{{has({"dvr", "danish"})}}, {}, crs(5799)},
        {{{has({"jgd", "jsld", "japan"})}},
         {{{"69"}, crs(5723)}, {{"72"}, crs(6693)}, {{"00"}, crs(6694)}, {{"11"}, crs(6695)}},
         fallback()},
        {{{has({"shd", "singapore"})}}, {}, crs(6916)},
        {{{has({"n60"})}, {has({"finn"}), has({"60"})}}, {}, crs(5717)},
        {{{token_is("nap")}, {has({"amsterdam"})}}, {}, crs(5709)},
        {{{has({"dhhn", "deutsche"})}}, {{{"92"}, crs(5783)}, {{"85"}, crs(5784)}}, fallback()},
        {{{has({"rh"}), has({"00", "70"})}},
         {{{"2000"}, crs(5613)}, {{"70"}, crs(5718)}, {{"00"}, crs(5615)}},
         fallback()},
        {{{has({"nn", "normalnull"})}}, {{{"2000"}, crs(5941)}, {{"54"}, crs(5776)}}, fallback()},
        {{{has({"fvr09", "faroe"})}}, {}, crs(5317)},
    };
    return table;
}

// Vertical datum codes.
const keyword_table& vertical_datum_table()
{
    static const keyword_table table{
        {{{has(egm_words())}}, {{{"08"}, crs(1027)}, {{"96"}, crs(5171)}, {{"84"}, crs(5203)}}, fallback()},
        {{{has(british_words())}}, {{{"orkney"}, crs(5138)}, {{"offshore"}, crs(1164)}}, crs(5101)},
        {{{has({"poolbeg"})}}, {}, crs(5152)},
        {{{has({"belfast", "lough"})}}, {}, crs(5131)},
        {{{has({"taw"}), has({"dng"})}}, {}, crs(5110)},
        {{{has(american_words())}}, {{{"29"}, crs(5102)}, {{"88"}, crs(5103)}}, fallback()},
        {{{has({"canadian geodetic vertical datum", "cgvd"})}}, {{{"28"}, crs(5114)}}, crs(1127)},
        {{{has({"lallemand"})}}, {}, crs(5118)},
        {{{has({"nivellement general de la france", "ngf"}), has({"ign"})}},
         {{{"69"}, crs(5119)}, {{"78"}, crs(5120)}},
         fallback()},
        {french_levelling_clauses(), {}, crs(5119)},
        {{{has({"rac"}), has({"09"})}}, {}, crs(5120)},
        {{{has({"european vertical reference frame", "evrf"})}},
         {{{"2007"}, crs(5215)}, {{"2000"}, crs(5129)}},
         fallback()},
        {{{has({"australia", "ahd"})}}, {{{"tasmania"}, crs(5112)}}, crs(5111)},
        {{{has({"dvr", "danish", "dansk"})}}, {{{"normal", "nul", "null"}, crs(5132)}}, crs(5206)},
        {{{has({"jgd", "jsld", "japan"})}},
         {{{"69"}, crs(5122)}, {{"72"}, crs(1129)}, {{"00"}, crs(1130)}, {{"11"}, crs(1131)}},
         fallback()},
        {{{has({"shd", "singapore"})}}, {}, crs(1140)},
        {{{token_is("n60")}, {has({"helsinki"})}}, {}, crs(5116)},
        {{{token_is("nap")}, {has({"amsterdam"})}}, {}, crs(5109)},
        {{{has({"dhhn", "deutsche"})}},
         {{{"92"}, crs(5181)}, {{"85"}, crs(5182)}, {{"16"}, crs(1170)}, {{"12"}, crs(1161)}},
         fallback()},
        {{{has({"prvd", "puerto rico"})}}, {}, crs(1123)},
        {{{has({"rikets"})}}, {{{"2000"}, crs(5208)}, {{"70"}, crs(5117)}, {{"00"}, crs(5209)}}, fallback()},
        {{{has({"nzvd", "zealand"})}}, {{{"09"}, crs(1039)}, {{"16"}, crs(1169)}}, fallback()},
    };
    return table;
}

// The two forms every test reads: the text lowered (ASCII letters only, as
// the classic locale does) and its first piece split at blanks and
// underscores, adjacent separators not merged.
struct lowered_label {
    std::string text;
    std::string first_token;

    explicit lowered_label(const std::string& input) : text(input)
    {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        first_token = text.substr(0, text.find_first_of(" _"));
    }

    bool contains(std::string_view word) const { return text.find(word) != std::string::npos; }
    bool ends_with(std::string_view word) const { return text.ends_with(word); }

    bool holds(const keyword_test& test) const
    {
        for (const std::string_view word : test.any)
            if (test.first_token ? first_token == word : contains(word))
                return true;
        return false;
    }
};

outcome walk(const keyword_table& table, const lowered_label& label)
{
    for (const keyword_row& row : table) {
        bool row_holds = false;
        for (const auto& clause : row.clauses) {
            bool clause_holds = true;
            for (const keyword_test& test : clause)
                clause_holds = clause_holds && label.holds(test);
            if (clause_holds) {
                row_holds = true;
                break;
            }
        }
        if (!row_holds)
            continue;
        // The first row that holds decides, also when it ends in the fallback.
        for (const branch& choice : row.branches)
            if (label.holds(has(choice.any)))
                return choice.result;
        return row.otherwise;
    }
    return fallback();
}

std::int64_t unit_of_label(const lowered_label& label)
{
    if (label.ends_with("(m)") || label.ends_with("_m") || label.ends_with(" m") || label.contains("meter") ||
        label.contains("metre"))
        return 9001;
    if (label.contains("br36"))
        return 9095;
    if (label.ends_with("(ftus)") || label.ends_with("_ftus") || label.ends_with(" ftus") || label.contains("usft") ||
        label.contains("survey"))
        return 9003;
    if (label.ends_with("(ft)") || label.ends_with("_ft") || label.ends_with(" ft") || label.contains("feet") ||
        label.contains("foot"))
        return 9002;
    return 9001;
}

}  // namespace

std::int64_t epsg_dataset::guess_vertical_crs_code(const std::string& text)
{
    const lowered_label label(text);
    outcome found = walk(vertical_crs_table(), label);
    if (found.kind == outcome_kind::code)
        return found.code;
    if (found.kind == outcome_kind::fallback) {
        const std::int64_t datum_code = find_code_by_name(vertical_datum_codes_, text);
        if (datum_code == 0)
            return find_code_by_name(vertical_crs_codes_, text);
        found = datum(datum_code);
    }
    const std::string direction(label.contains("depth") ? wkt::keywords::axis_down : wkt::keywords::axis_up);
    if (db_ != nullptr) {
        if (const std::int64_t code = vertical_crs_by_datum(found.code, direction, unit_of_label(label)); code != 0)
            return code;
    }
    return find_code_by_name(vertical_crs_codes_, text);
}

std::int64_t epsg_dataset::guess_vertical_datum_code(const std::string& text)
{
    const lowered_label label(text);
    const outcome found = walk(vertical_datum_table(), label);
    if (found.kind == outcome_kind::code)
        return found.code;
    return find_code_by_name(vertical_datum_codes_, text);
}

}  // namespace Zav::geo2
