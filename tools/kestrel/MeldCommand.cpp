/*
 * Registers the `meld` command, which either hands standard input to arrangeBatch or peels options
 * off the front of its arguments until the hand is left, then prints the arrangement CardSequence
 * finds as JSON.
 */
#include "Command.h"
#include "core/GameConstants.h"
#include "cards/CardSequence.h"
#include "cards/MeldText.h"

#include <cstdio>
#include <iostream>

namespace {

int runMeld(kestrel::Arguments arguments);

const kestrel::Command meld{
    "meld",
    "[--sort BYRANK|BYSUIT|BYMANUAL] [--names] CARDS | --batch",
    "print the melds and deadwood of a hand such as 4,5,6,7 or AS,2S,3S,KD (--names prints names);\n"
    "--batch reads lines \"WORD CARDS\"",
    &runMeld,
};
const kestrel::CommandRegistration registration{meld};

int runMeld(kestrel::Arguments arguments) {
    if (arguments.size() == 1 && arguments[0] == "--batch")
        return arrangeBatch(std::cin, std::cout) ? 0 : 1;

    std::string_view sortWord = GameConstants::_gameSetting.BYRANK;
    bool names = false;
    while (arguments.size() > 1 && arguments[0].starts_with("--")) {
        if (arguments[0] == "--names") {
            names = true;
            arguments = arguments.subspan(1);
        } else if (arguments[0] == "--sort" && arguments.size() > 2) {
            // More than two words must remain here, so that a hand is left after the order:
            // `--sort BYRANK` alone is a usage error.
            sortWord = arguments[1];
            arguments = arguments.subspan(2);
        } else {
            return kestrel::usageError(meld);
        }
    }
    // A lone option, such as `--names`, does not enter the loop and is turned away here.
    if (arguments.size() != 1 || arguments[0].starts_with("--") || !isSortWord(sortWord))
        return kestrel::usageError(meld);
    const HandText hand = readHandText(arguments[0]);
    if (!hand.ok()) {
        std::fprintf(stderr, "kestrel meld: %s\n", hand.problem.c_str());
        return 1;
    }
    std::puts(arrangementJson(CardSequence().getSequence(hand.cards, sortWord), names).c_str());
    return 0;
}

} // namespace
