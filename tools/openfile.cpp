// Opening a proposal file as the entry window opens it, telling why it did not open, and writing
// a proposal as saving writes it.
#include "commands.h"

#include "proposal/processvariables.h"
#include "proposal/savefile.h"
#include "text/cp1252.h"
#include "text/paths.h"

#include <cstdio>

void ofx::tool::printLoadFailure(const proposal::LoadResult& loaded)
{
    std::string message = text::cp1252ToUtf8(loaded.message) + "\n";
    if (loaded.line > 0)
        message += "Linha " + std::to_string(loaded.line) + " do arquivo.\n";
    std::fputs(message.c_str(), stderr);
}

bool ofx::tool::openProposal(const std::string& path, proposal::OpenProposal& open, proposal::LoadResult& loaded)
{
    loaded = open.load(text::pathFromUtf8(path), proposal::processVariables());
    if (!loaded.ok)
        printLoadFailure(loaded);
    return loaded.ok;
}

int ofx::tool::writeAsSaved(const proposal::Proposal& proposal, const proposal::OpenProposal::Entries& entries,
                            const std::string& target)
{
    // The window's date fields and observations: what loading put into them.
    const proposal::ProposalTexts texts{entries.validity, entries.deadline, entries.observations};
    const proposal::SaveResult saved =
        proposal::saveProposalFile(text::pathFromUtf8(target), proposal, proposal::processVariables(), texts);
    if (!saved.ok) {
        std::fputs((text::cp1252ToUtf8(saved.error) + "\n").c_str(), stderr);
        return 1;
    }
    return 0;
}
