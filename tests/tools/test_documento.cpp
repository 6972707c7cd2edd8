// Runs the real ofertix-tool executable: "documento" is called by scripts, so its exit codes and
// outputs are an interface.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ofx::test::ProgramRun;

// Runs the documento command of the executable in OFX_TOOL_PATH, with the number and options after
// the command.
ProgramRun documento(std::vector<std::string> args)
{
    args.insert(args.begin(), "documento");
    return ofx::test::runProgram(OFX_TOOL_PATH, args);
}

// The messages must match exactly, final newline included.
const std::string invalidCnpj = "O CNPJ informado é inválido! Verifique.\n";
const std::string invalidCpf = "O CPF informado é inválido! Verifique.\n";

}  // namespace

TEST(ToolDocumento, AcceptsAndPrintsTheStoredForm)
{
    struct Case {
        std::vector<std::string> args;
        std::string stored;
    };
    // Without --tipo, the number is read as a CNPJ. The stored form drops dots, slash and dash,
    // and a CPF gets the "cpf" prefix. --tipo may come before or after the number, or be written
    // as --tipo=CPF.
    const Case cases[] = {
        {{"11.222.333/0001-81"}, "11222333000181"},
        {{"11222333000181"}, "11222333000181"},
        {{"--tipo", "CNPJ", "11.222.333/0001-81"}, "11222333000181"},
        {{"12.ABC.345/01DE-35"}, "12ABC34501DE35"},
        {{"12.abc.345/01de-35"}, "12ABC34501DE35"},  // the field upper-cases letters
        {{"--tipo", "CPF", "111.444.777-35"}, "cpf11144477735"},
        {{"111.444.777-35", "--tipo", "CPF"}, "cpf11144477735"},
        {{"--tipo=CPF", "529.982.247-25"}, "cpf52998224725"},
        {{"--tipo", "CPF", "987.654.321-  "}, "cpf98765432100"},  // blanks become zeros
        {{"  .   .   /    -  "}, "00000000000000"},                // untouched field
    };
    for (const auto& c : cases) {
        // The last argument names the case; for the option-after-number case that is "CPF".
        SCOPED_TRACE(c.args.back());
        const ProgramRun r = documento(c.args);
        EXPECT_EQ(r.exit, 0);
        EXPECT_EQ(r.out, c.stored + "\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST(ToolDocumento, RefusesWithTheFieldsMessage)
{
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The rejected numbers have a wrong check digit, repeated digits, a CPF read as the default
    // CNPJ, a CPF one digit short, or a CPF with letters. Each exits 1 with only the field's
    // message.
    const Case cases[] = {
        {{"11.222.333/0001-82"}, invalidCnpj},
        {{"11.111.111/1111-11"}, invalidCnpj},
        {{"111.444.777-35"}, invalidCnpj},  // a CPF tested as the default CNPJ
        {{"12.ABC.345/01DE-36"}, invalidCnpj},
        {{"--tipo", "CPF", "111.444.777-36"}, invalidCpf},
        {{"--tipo", "CPF", "222.222.222-22"}, invalidCpf},
        {{"--tipo", "CPF", "1114447773"}, invalidCpf},
        {{"--tipo", "CPF", "111.abc.777-35"}, invalidCpf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ProgramRun r = documento(c.args);
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.message);
    }
}

TEST(ToolDocumento, BadUsageExitsTwo)
{
    // The usage errors are no number, --tipo with no value, a lowercase type, an unknown type, an
    // unknown option, and two numbers. The type name must be uppercase, although CNPJ letters are
    // accepted in either case.
    const std::vector<std::string> cases[] = {
        {},
        {"--tipo"},
        {"--tipo", "cpf", "111.444.777-35"},
        {"--tipo", "RG", "111.444.777-35"},
        {"--formato", "11222333000181"},
        {"11222333000181", "11444777000161"},
    };
    for (const auto& args : cases) {
        const ProgramRun r = documento(args);
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.out, "");
        // Only the start of the usage line is required; the wording after the command name is not
        // checked.
        EXPECT_NE(r.err.find("Uso: ofertix-tool documento"), std::string::npos) << r.err;
    }
}
