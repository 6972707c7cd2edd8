#pragma once
// A proposal's data and its variables, loaded from bytes and written back as saving writes them.
#include "proposal/exchangefile.h"
#include "proposal/loader.h"
#include "proposal/processvariables.h"
#include "proposal/proposal.h"

#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ofx::test {

struct Proposal {
    proposal::Proposal data;
    proposal::ProcessVariables vars;

    proposal::LoadResult load(std::string_view bytes)
    {
        std::istringstream in{std::string(bytes)};
        return proposal::loadProposal(in, data, vars);
    }

    // The whole file as the writer writes it, with the date fields and memo given.
    std::string write(const proposal::ProposalTexts& texts = {})
    {
        std::ostringstream out;
        proposal::StreamSink sink(out);
        lastWrite = proposal::writeProposal(sink, data, vars, texts);
        return out.str();
    }
    proposal::WriteResult lastWrite;

    // The items of a lot as the window shows them: by code.
    std::vector<proposal::Item*> lot(std::optional<std::int32_t> number)
    {
        std::vector<proposal::Item*> out;
        for (const std::size_t i : data.itemsOfLot(number))
            out.push_back(&data.items[i]);
        return out;
    }
    // The first item of that lot and code.
    proposal::Item& item(std::int32_t lotNumber, std::optional<std::int32_t> code)
    {
        for (proposal::Item* i : lot(lotNumber))
            if (i->code == code)
                return *i;
        throw std::out_of_range("no such item");
    }
    const proposal::LotHeader& header(const proposal::Item& item) const { return data.headerOf(item); }
};

// Lines of a file, CR LF ends.
inline std::string lines(std::initializer_list<std::string_view> ls)
{
    std::string out;
    for (std::string_view l : ls) {
        out += l;
        out += "\r\n";
    }
    return out;
}

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

}  // namespace ofx::test
