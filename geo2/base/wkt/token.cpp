// The fixed tokens that the writers of both WKT trees and the formatter emit:
// they lie in two static texts so that they need no owner of their own.
#include "geo2/base/wkt/token.h"

namespace Zav::geo2::wkt {

const std::string& bracket_source()
{
    static const std::string text = "()[]";
    return text;
}

const std::string& punctuation_source()
{
    static const std::string text = ",\"";
    return text;
}

token open_parenthesis() { return {&bracket_source(), 0, 1, token_class::open_bracket}; }
token close_parenthesis() { return {&bracket_source(), 1, 1, token_class::close_bracket}; }
token open_square_bracket() { return {&bracket_source(), 2, 1, token_class::open_bracket}; }
token close_square_bracket() { return {&bracket_source(), 3, 1, token_class::close_bracket}; }
token comma_token() { return {&punctuation_source(), 0, 1, token_class::comma}; }
token open_quote_token() { return {&punctuation_source(), 1, 1, token_class::open_quote}; }
token close_quote_token() { return {&punctuation_source(), 1, 1, token_class::close_quote}; }

}  // namespace Zav::geo2::wkt
