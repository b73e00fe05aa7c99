#pragma once

// Stable, readable names for the rows of parameterised tests, so that CTest
// names do not carry raw parameter bytes and `ctest -R` can pick a row.

#include <gtest/gtest.h>

#include <QString>
#include <cctype>
#include <string>
#include <string_view>
#include <type_traits>

namespace qm_test {

// The row's index (so names stay unique) and its input reduced to letters,
// digits and underscores: "07_minus1_over_3" for "-1/3".
inline std::string row_name(std::size_t index, std::string_view text)
{
    std::string out = std::to_string(index);
    if (index < 10)
        out.insert(out.begin(), '0');
    bool gap = false;
    auto put = [&](std::string_view part) {
        if (!gap)
            out += '_';
        out += part;
        gap = false;
    };
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            put(word);
        word.clear();
    };
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalnum(u)) {
            word += c;
        } else {
            flush();
            if (c == '-')
                put("minus");
            else if (c == '.')
                put("dot");
            else if (c == '/')
                put("over");
            else if (c == ' ')
                put("blank");
        }
        if (out.size() + word.size() > 48)
            break;
    }
    flush();
    return out.substr(0, 48);
}

inline std::string row_name(std::size_t index, const char* text)
{
    return row_name(index, std::string_view(text ? text : ""));
}

inline std::string row_name(std::size_t index, const QString& text)
{
    return row_name(index, std::string_view(text.toStdString()));
}

// Generator naming each row after one of its fields:
// INSTANTIATE_TEST_SUITE_P(Table, Suite, Values(...), qm_test::NameBy<&Case::text>());
template <auto Field>
struct NameBy {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        const auto& value = info.param.*Field;
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>)
            return row_name(info.index, std::to_string(value));
        else
            return row_name(info.index, value);
    }
};

} // namespace qm_test
