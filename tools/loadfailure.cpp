/*
 * Prints why a file did not load, and loads and saves a proposal for the tool's commands.
 * loadProposal creates the empty lots and items tables, has loadProposalFile fill them and the
 * process variables from the file, and prints the failure when loading fails. writeAsSaved must
 * come after a successful load, because it saves those same tables with the date and observation
 * texts stored in the load result.
 */
#include "commands.h"

#include "proposal/processvariables.h"
#include "proposal/savefile.h"
#include "proposal/tables.h"
#include "text/cp1252.h"
#include "text/paths.h"

#include <cstdio>

void ofx::tool::printLoadFailure(const proposal::LoadResult& loaded)
{
    std::string message = text::cp1252ToUtf8(loaded.message) + "\n";
    // A line of 0 means the failure has no file line, so only the message is printed.
    if (loaded.line > 0)
        message += "Linha " + std::to_string(loaded.line) + " do arquivo.\n";
    std::fputs(message.c_str(), stderr);
}

bool ofx::tool::loadProposal(const std::string& path, LoadedProposal& file)
{
    // The tables are created empty before the loader fills them.
    proposal::createLotsTable(file.lots);
    proposal::createItemsTable(file.items);
    file.result = proposal::loadProposalFile(text::pathFromUtf8(path), file.lots, file.items,
                                                 proposal::processVariables());
    if (!file.result.ok)
        printLoadFailure(file.result);
    return file.result.ok;
}

int ofx::tool::writeAsSaved(LoadedProposal& file, const std::string& target)
{
    // The window's date fields and observations hold what loading put into them.
    const proposal::LoadResult& loaded = file.result;
    const proposal::ProposalTexts texts{loaded.validityText, loaded.deadlineText, loaded.observations};
    const proposal::SaveResult saved = proposal::saveProposalFile(text::pathFromUtf8(target), file.lots,
                                                                  file.items, proposal::processVariables(), texts);
    // The save error is converted from CP1252 to UTF-8 for stderr, and the command exits with 1.
    if (!saved.ok) {
        std::fputs((text::cp1252ToUtf8(saved.error) + "\n").c_str(), stderr);
        return 1;
    }
    return 0;
}
