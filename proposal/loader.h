#pragma once
// Loading a proposal exchange file into the proposal's plain data (proposal.h) and the process
// variables, without any window: the result carries what the window applies to its widgets.
#include "proposal/processvariables.h"
#include "proposal/proposal.h"

#include <filesystem>
#include <iosfwd>
#include <string>

namespace ofx::proposal {

enum class PricingMode { Price, Discount };

struct LoadResult {
    bool ok = false;
    // On failure: message is "O formato do arquivo informado é inválido. Erro: " followed by
    // error, the error's own text (a conversion error names the value). CP1252. Empty on success.
    std::string message;
    std::string error;
    long line = 0;  // 1-based line at which the load stopped; 0 when not tied to a line

    // Participant panel, as the LAST participant line read left it (also after a failure).
    bool participantRead = false;       // false: the window keeps its fields as they are
    bool addressFieldsEnabled = false;  // street, number, CEP, district, city, UF
    bool identityFieldsEnabled = false; // name, document type, document
    std::string documentMask;           // the document field's mask: cpfMask or cnpjMask (document.h)
    std::string observations;           // mmObs: participant field 24
    std::string validityText;           // edtValidade; "" when the file's date is "00/00/0000"
    std::string deadlineText;           // edtProposta; "" when the validity date is "00/00/0000"

    // From vFlVlrPerc, the flag of the last lot line read: "1" is discount mode.
    PricingMode pricingMode = PricingMode::Price;
};

// Reads the file line by line into proposal (emptied first) and vars, and stores the file's
// values as they are (computes nothing): a lot per lot line, an item per item line, each item with
// the header of the lot line read before it (Proposal::headers; an item before any lot line gets
// one made from the lot values vars hold then). Any error stops the load: what was stored before
// the failing line stays. A file without a lot line, or whose first lot has no number, is invalid.
LoadResult loadProposal(std::istream& in, Proposal& proposal, ProcessVariables& vars);
LoadResult loadProposalFile(const std::filesystem::path& path, Proposal& proposal, ProcessVariables& vars);

}  // namespace ofx::proposal
