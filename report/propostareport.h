#pragma once
// The "PROPOSTA DE PREÇOS" report frrProposta: its template (report/proposta.json, compiled into
// the program's resources), its dataset wrapper fdsProposta over the report cursor, and its
// script (the letterhead rule and the running totals).
#include "proposal/proposal.h"
#include "reportengine/dataset.h"
#include "reportengine/report.h"

namespace ofx::report {

// The template as stored with the program. Throws std::runtime_error when the stored form is
// broken (a defect of the build, not of any user input).
reportengine::ReportTemplate propostaTemplate();

// fdsProposta: the items of the report cursor (cdsBuscaItens: positions in the proposal's items,
// in the order printing chose), as the report reads them. Fields by their names (NO_LOTE,
// DS_ITEM...); texts without their fill blanks, converted from CP1252; integers and decimals are
// numbers; empty fields are null.
class CursorDataset : public reportengine::Dataset {
public:
    CursorDataset(const proposal::Proposal& proposal, const std::vector<std::size_t>& cursor)
        : proposal_(proposal), cursor_(cursor)
    {
    }
    int rowCount() const override;
    int fieldIndex(QStringView name) const override;
    reportengine::FieldValue value(int row, int field) const override;

private:
    const proposal::Proposal& proposal_;
    const std::vector<std::size_t>& cursor_;
};

// frrProposta over a proposal, with its report cursor cdsBuscaItens, which printing fills. The
// proposal must outlive this object; it is read by build() only.
class PropostaReport {
public:
    explicit PropostaReport(const proposal::Proposal& proposal);

    const proposal::Proposal& proposal() const { return proposal_; }
    std::vector<std::size_t> cdsBuscaItens;

    reportengine::Report& report() { return report_; }
    const reportengine::Report& report() const { return report_; }

    // Builds afresh from the template, the cursor and the variables set on report().
    reportengine::Document build() const { return report_.build(); }

private:
    const proposal::Proposal& proposal_;
    CursorDataset dataset_;
    reportengine::Report report_;
};

}  // namespace ofx::report
