#include <gtest/gtest.h>

#include <string>

#include "commands/command_table.h"
#include "runtime/script/script_runner.h"
#include "runtime/vars/vars.h"
#include "test_support.h"
#include "tools/gamedata/reference.h"

namespace {

// The checked-in reference is what the tables give; after a change of the command table, the
// variables or the texts, `morv-build reference docs/reference.md` writes it anew.
TEST(Reference, CheckedInFileIsWhatTheTablesGive) {
    const std::string path = std::string(MORV_TEST_SOURCE_DIR) + "/../docs/reference.md";
    EXPECT_TRUE(test_support::ReadFile(path) == gamedata::ReferenceMarkdown())
        << path << " differs from the tables: run morv-build reference " << path;
}

TEST(Reference, EverySlotAndVariableHasItsText) {
    for (int32_t n = 0; n < runtime::COMMAND_COUNT; ++n)
        EXPECT_NE(std::string(gamedata::CommandHelpOf(n).text), "") << commands::CommandName(n);
    for (int32_t n = 1; n < runtime::VAR_COUNT; ++n) {
        std::string name = runtime::VarName(n);
        if (name == "---") continue;
        if (gamedata::VarHelpOf(name) != nullptr) continue;
        while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
        EXPECT_NE(gamedata::VarHelpOf(name), nullptr) << "variable " << n << " " << runtime::VarName(n);
    }
}

}  // namespace
