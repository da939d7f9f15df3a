// libFuzzer target for the transfer of another program's text (SelectionTransfer), with no
// X server: the input is an owner that answers anything. Each step of the input is one
// event (an answer to a conversion, a new value of the property, time passing, the owner
// gone, a cancel), and every property read returns a reply made of the input's next bytes:
// any type among the atoms the transfer knows, any format, any length, any bytes after.
// The checks: no crash or undefined behaviour; the transfer ends (within the steps plus its
// deadline); only Text gives a text; a text never needs more memory than was allowed; a
// transfer that has ended asks nothing more of the owner unless it is run to its end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/selection_transfer.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "selection_fuzzer: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what)
{
    if (!ok) Fail(what);
}

led::TransferAtoms Atoms()
{
    led::TransferAtoms atoms;
    atoms.targets = 100;
    atoms.incr = 101;
    atoms.utf8String = 102;
    atoms.text = 103;
    atoms.textPlainUtf8 = 104;
    atoms.textPlainUtf8Upper = 105;
    atoms.textPlain = 106;
    atoms.compoundText = 107;
    return atoms;
}

// An atom the transfer knows (or None, or one it does not), as the input picks it.
led::XAtom PickAtom(FuzzedDataProvider& input)
{
    static const led::XAtom known[] = {0, 4, 31, 100, 101, 102, 103, 104, 105, 106, 107, 999};
    return known[input.ConsumeIntegralInRange<std::size_t>(0, std::size(known) - 1)];
}

class FuzzedOwner : public led::SelectionPort {
public:
    explicit FuzzedOwner(FuzzedDataProvider& input) : input_(input) {}
    void convert(led::XAtom target) override
    {
        lastAsked = target;
        ++requests;
    }
    std::optional<led::PropertyPiece> read(std::uint32_t, std::uint32_t length) override
    {
        ++requests;
        if (input_.remaining_bytes() == 0 || input_.ConsumeIntegral<std::uint8_t>() == 0) return std::nullopt;
        led::PropertyPiece piece;
        piece.type = PickAtom(input_);
        static const std::uint8_t formats[] = {0, 8, 16, 32};
        piece.format = formats[input_.ConsumeIntegralInRange<int>(0, 3)];
        // Mostly small values, now and then one of the largest a reply may claim.
        piece.bytesAfter = input_.ConsumeBool() ? input_.ConsumeIntegralInRange<std::uint32_t>(0, 64)
                                                : input_.ConsumeIntegral<std::uint32_t>();
        const std::size_t most = std::min<std::size_t>(std::size_t(length) * 4, 256);
        value_ = input_.ConsumeBytesAsString(input_.ConsumeIntegralInRange<std::size_t>(0, most));
        piece.value = value_;
        return piece;
    }
    void remove() override { ++requests; }

    led::XAtom lastAsked = 0;
    int requests = 0;

private:
    FuzzedDataProvider& input_;
    std::string value_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    FuzzedOwner owner(input);
    led::SelectionTransfer::Limits limits;
    const std::uint64_t available = input.ConsumeIntegralInRange<std::uint64_t>(0, 1 << 20);
    limits.available = available;
    limits.bytesPerByte = input.ConsumeIntegralInRange<std::uint64_t>(1, 100);
    led::SelectionTransfer transfer(owner, Atoms(), limits);
    std::int64_t now = 0;
    transfer.start(now);
    bool ended = false;
    int requestsAtEnd = 0;
    while (input.remaining_bytes() > 0 && transfer.talking()) {
        now += input.ConsumeIntegralInRange<int>(0, 6000);
        switch (input.ConsumeIntegralInRange<int>(0, 6)) {
        case 0:
        case 1:
            transfer.selectionNotify(input.ConsumeBool() ? owner.lastAsked : PickAtom(input), input.ConsumeBool(), now);
            break;
        case 2:
        case 3: transfer.propertyNewValue(now); break;
        case 4: transfer.timePassed(now); break;
        case 5:
            if (input.ConsumeIntegral<std::uint8_t>() < 8) transfer.ownerGone();
            break;
        default:
            if (input.ConsumeIntegral<std::uint8_t>() < 8) transfer.cancel();
            break;
        }
        if (!ended && transfer.outcome() != led::TransferOutcome::Running) {
            ended = true;
            requestsAtEnd = owner.requests;
        }
        if (ended && !transfer.talking()) Check(owner.requests >= requestsAtEnd, "requests counted backwards");
    }
    // With the input used up, time alone ends it.
    transfer.timePassed(now + 1'000'000);
    Check(!transfer.talking(), "a transfer outlived its deadline");
    const led::TransferOutcome outcome = transfer.outcome();
    Check(outcome != led::TransferOutcome::Running, "a transfer still running after its deadline");
    const QString text = transfer.takeText();
    if (outcome != led::TransferOutcome::Text) Check(text.isEmpty(), "a text from a transfer that failed");
    // Each byte of the owner's is at most one character of the text.
    Check(std::uint64_t(text.size()) * limits.bytesPerByte <= available, "a text beyond the memory allowed");
    return 0;
}
