// The messages for the error codes of the capture engine (-1..-14) and the
// analysis driver (-15..-19): one mapping from code to string-table id, read
// by the window (in the current language) and by the console analyzer
// (English). Every code has a message; codes outside the table get the
// unknown-error text, which names the code in place of "%1".
#pragma once

#include <cstdint>
#include <string>

namespace svt {

inline constexpr int32_t kFirstErrorCode = -1;
inline constexpr int32_t kLastErrorCode = -19;
inline constexpr int kUnknownErrorTextId = 61224;

// The string-table id of the message for `code`.
int ErrorTextId(int32_t code);

// The English message for `code`, the code filled in where the text names it.
std::string EnglishErrorText(int32_t code);

// `text` with "%1" replaced by the code.
std::string FillErrorCode(std::string text, int32_t code);

}  // namespace svt
