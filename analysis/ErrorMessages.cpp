/*
 * Maps capture and analysis error codes to consecutive string-table ids and takes the English
 * message from the array at the same offset, filling in the code.
 */
#include "analysis/ErrorMessages.h"

#include <iterator>

namespace svt {
namespace {

// Ids 61205..61224 in order: the messages of codes -1..-19, then the
// unknown-error text.
constexpr int kFirstErrorTextId = 61205;
constexpr const char* kEnglishTexts[] = {
#include "ErrorTexts.inc"
};
static_assert(std::size(kEnglishTexts) == kUnknownErrorTextId - kFirstErrorTextId + 1);

}  // namespace

int ErrorTextId(int32_t code) {
    if (code > kFirstErrorCode || code < kLastErrorCode) return kUnknownErrorTextId;
    // Code -1 maps to 61205 and -3 to 61207.
    return kFirstErrorTextId + (kFirstErrorCode - code);
}

std::string EnglishErrorText(int32_t code) {
    // An unknown code indexes the last entry.
    return FillErrorCode(kEnglishTexts[ErrorTextId(code) - kFirstErrorTextId], code);
}

std::string FillErrorCode(std::string text, int32_t code) {
    const std::string::size_type at = text.find("%1");
    // Only the first "%1" is replaced.
    if (at != std::string::npos) text.replace(at, 2, std::to_string(code));
    return text;
}

}  // namespace svt
