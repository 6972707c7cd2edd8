#pragma once
// An entry window's open proposal filled by a test: lots 1..n ("Lote n") and items written as a
// small exchange file and loaded, in the window's pricing mode, the first lot shown as loading
// leaves it. The window's own
// loading (its participant panel, its dates) is not run.
#include "forms/LancamentoProposta.h"
#include "proposal/processvariables.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ofx::test {

struct ItemRow {
    int lot;
    int code;
    const char* description;  // CP1252
    const char* quantity = "1,0000";
    std::optional<double> unit = {};
    int lcto = 0;
    const char* unitName = "UN";
};

inline std::string decimalText(double v)
{
    std::string s = std::to_string(v);  // "2.500000"
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

// Lot lines with the given number (an empty text: a lot line without a number) and, after each,
// the items of that number, in the order given.
inline void loadProposal(forms::TFLancamentoProposta& w, const TempDir& dir, const std::vector<std::string>& lotNumbers,
                         const std::vector<ItemRow>& items, const std::string& modality = "Pregao",
                         const std::string& process = "00012")
{
    // In the pricing mode the window is in.
    const proposal::PricingMode mode = w.FProposta.mode();
    const std::string flag = mode == proposal::PricingMode::Discount ? "1" : "0";
    std::string file;
    for (std::size_t n = 0; n < lotNumbers.size(); ++n) {
        file += "H|" + modality + "|2024|" + process + "|" + lotNumbers[n] + "|Lote " + lotNumbers[n] + "||" + flag
                + "|\r\n";
        for (const ItemRow& i : items) {
            if (lotNumbers[n].empty() || std::stoi(lotNumbers[n]) != i.lot)
                continue;
            file += "A|" + std::to_string(i.code) + "|" + i.description + "|" + i.quantity + "|"
                    + (i.unit ? decimalText(*i.unit) : std::string()) + "||" + i.unitName + "||||"
                    + std::to_string(i.lcto ? i.lcto : i.code) + "|\r\n";
        }
    }
    const auto path = dir.file("proposta.txt");
    std::ofstream(path, std::ios::binary) << file;
    const proposal::LoadResult loaded = w.FProposta.load(path, proposal::processVariables());
    ASSERT_TRUE(loaded.ok) << loaded.message;
    w.proModoPrecificacao(mode);
    w.cdsPropostaAfterScroll();
}

inline void loadProposal(forms::TFLancamentoProposta& w, const TempDir& dir, int lotCount,
                         const std::vector<ItemRow>& items, const std::string& process = "00012")
{
    std::vector<std::string> numbers;
    for (int n = 1; n <= lotCount; ++n)
        numbers.push_back(std::to_string(n));
    loadProposal(w, dir, numbers, items, "Pregao", process);
}

}  // namespace ofx::test
