// The transfer of another program's text, driven by owners of the test's own: tables of the
// answers owners give (lists of formats, replies of every type and format, incremental
// transfers that end, break off, shrink or never end) and what the transfer makes of them.

#include <QTest>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/selection_transfer.h"

namespace {

using led::PropertyPiece;
using led::SelectionTransfer;
using led::TransferOutcome;
using led::XAtom;

// Atoms by name, numbered as a server would, STRING and ATOM at their predefined numbers.
class Atoms {
public:
    // The number is worked out before the insertion, so the first new name gets 100 and the next
    // 101. For a name seen before, emplace leaves the entry alone and the old number is returned.
    XAtom operator()(const std::string& name)
    {
        if (name == "STRING") return 31;
        if (name == "ATOM") return 4;
        const auto [at, added] = numbers_.emplace(name, XAtom(100 + numbers_.size()));
        if (added) names_[at->second] = name;
        return at->second;
    }
    // The way back from number to name, used by convert(). A number not given out here becomes
    // "?", which is in no table of answers and is therefore refused.
    std::string name(XAtom atom) const
    {
        if (atom == 31) return "STRING";
        if (atom == 4) return "ATOM";
        const auto at = names_.find(atom);
        return at == names_.end() ? "?" : at->second;
    }
    // Drive() hands one Atoms to both the owner and the transfer, so the numbers the transfer asks
    // with turn back into the names the tables use.
    led::TransferAtoms transferAtoms()
    {
        led::TransferAtoms atoms;
        atoms.targets = (*this)("TARGETS");
        atoms.incr = (*this)("INCR");
        atoms.utf8String = (*this)("UTF8_STRING");
        atoms.text = (*this)("TEXT");
        atoms.textPlainUtf8 = (*this)("text/plain;charset=utf-8");
        atoms.textPlainUtf8Upper = (*this)("text/plain;charset=UTF-8");
        atoms.textPlain = (*this)("text/plain");
        atoms.compoundText = (*this)("COMPOUND_TEXT");
        return atoms;
    }

private:
    std::map<std::string, XAtom> numbers_;
    std::map<XAtom, std::string> names_;
};

// How an owner answers one format.
struct Answer {
    // Whole puts the entire reply into the property at once. Incremental announces it first and
    // sends it in pieces. Refuse reports a failed conversion. Silent queues no event at all, so
    // that only the transfer's deadline can end the wait.
    enum Kind { Whole, Incremental, Refuse, Silent } kind = Whole;
    // The name "NONE" is special: it gives type 0, which is how X reports a property that does not
    // exist.
    std::string type;  // of the reply; empty: the format asked for
    int format = 8;
    std::string data;
    // Incremental: the size announced (-1: the data's, -2: none), the size of a piece, the time
    // between pieces, and what goes wrong.
    long long announce = -1;
    // In bytes. The text is cut at multiples of it, and the first cut at or past the end gives the
    // empty piece that ends the transfer: 320 bytes at 40 make eight pieces and an empty one.
    std::size_t piece = 4;
    // Counted from the moment the transfer deletes the piece before, not from when that piece was
    // written.
    int pieceGapMs = 10;
    int vanishAt = -1;              // this piece is deleted by the owner before it is read
    int replaceAt = -1;             // this piece is written over by the next before it is read
    int stopAt = -1;                // no piece from this one on
    int typeChangeAt = -1;          // this piece comes in another type
    bool endless = false;           // pieces without end
    bool replaceWhileRead = false;  // a whole reply replaced between its reads
};

// What the owner offers when asked for its list of formats.
struct Offer {
    // List and Refuse are proper answers. Format8 sends the atoms with the wrong format, Ragged
    // adds two bytes so that the length is no multiple of four, and NotAtoms labels the list as
    // STRING.
    enum Kind { List, Refuse, Silent, Format8, Ragged, NotAtoms } kind = List;
    std::vector<std::string> formats;
};

// The one property through which owner and transfer talk. The owner holds it as an optional, where
// empty means that the property does not exist.
struct Property {
    XAtom type = 0;
    int format = 8;
    std::string bytes;
};

// An owner and the X side in one: it answers the transfer's requests as the owner would,
// and queues the events the transfer then gets, each at a time.
class ScriptedOwner : public led::SelectionPort {
public:
    // The atoms are kept by reference and have to outlive the owner; the offer and the answers are
    // its own.
    ScriptedOwner(Atoms& atoms, Offer offer, std::map<std::string, Answer> answers)
        : atoms_(atoms), offer_(std::move(offer)), answers_(std::move(answers))
    {}

    // Fills the property first and queues the notification after it, so the reply is in place when
    // the transfer hears of it. A format without an entry in the table is refused. The chosen
    // answer is copied to answer_, where remove() and sendPiece() find it for the rest of the
    // transfer.
    void convert(XAtom target) override
    {
        const std::string name = atoms_.name(target);
        log.push_back("convert " + name);
        if (name == "TARGETS") return answerList(target);
        const auto at = answers_.find(name);
        if (at == answers_.end()) return notify(target, false, 0);
        answer_ = at->second;
        if (answer_.kind == Answer::Silent) return;
        if (answer_.kind == Answer::Refuse) return notify(target, false, 0);
        // An empty type means the reply comes in the format asked for, "NONE" gives 0, and any
        // other name its atom.
        const XAtom type = answer_.type.empty() ? target : answer_.type == "NONE" ? 0 : atoms_(answer_.type);
        if (answer_.kind == Answer::Whole) {
            property_ = Property{type, answer_.format, answer_.data};
            replaceOnSecondRead_ = answer_.replaceWhileRead;
            return notify(target, true, 0);
        }
        // The property now has the type INCR; the type of the text itself is kept here for the
        // pieces.
        dataType_ = type;
        // Any negative value takes the size of the data. With -2 that size is then not sent: the
        // announcement below stays empty.
        const std::uint32_t size = std::uint32_t(answer_.announce < 0 ? answer_.data.size() : answer_.announce);
        property_ =
            Property{atoms_("INCR"), 32,
                     answer_.announce == -2 ? std::string() : std::string(reinterpret_cast<const char*>(&size), 4)};
        incremental_ = true;
        notify(target, true, 0);
    }

    // Offset and length count units of four bytes, as in the X request. Of a 10-byte property,
    // read(0, 2) gives 8 bytes with 2 left over, and read(2, 2) gives those 2 with none left.
    std::optional<PropertyPiece> read(std::uint32_t offset, std::uint32_t length) override
    {
        ++reads;
        // No property is a successful read of an empty piece, unlike the error below for an offset
        // past the end.
        if (!property_) return PropertyPiece{};
        // The first read sees the old reply. The next one, at an offset above 0, finds a value
        // eight bytes longer and made of other bytes, as if the owner had written it in between.
        // This happens once.
        if (replaceOnSecondRead_ && offset > 0) {
            property_->bytes.assign(property_->bytes.size() + 8, 'x');
            replaceOnSecondRead_ = false;
        }
        const std::size_t start = std::size_t(offset) * 4;
        // An offset exactly at the end is still allowed and gives no bytes.
        if (start > property_->bytes.size()) return std::nullopt;  // BadValue
        const std::size_t n = std::min<std::size_t>(std::size_t(length) * 4, property_->bytes.size() - start);
        // Kept in a member, so the bytes stay in place after the return until the next read
        // overwrites them.
        value_ = property_->bytes.substr(start, n);
        return PropertyPiece{property_->type, std::uint8_t(property_->format),
                             std::uint32_t(property_->bytes.size() - start - n), value_};
    }

    // In an incremental transfer, deleting the property is the sign that the owner may send on.
    // Deleting the announcement therefore brings the first piece, and deleting each piece the next
    // one. After the empty piece incremental_ is off and nothing more is sent.
    void remove() override
    {
        log.push_back("remove");
        property_.reset();
        if (incremental_) sendPiece();
    }

    // The events in the order they come: a SelectionNotify (target, delivered) or a new value.
    struct Event {
        std::int64_t atMs;
        bool isNotify;
        XAtom target;
        // False means the owner refused. For a new value, target and this field carry nothing and
        // are 0 and false.
        bool delivered;
    };
    std::deque<Event> events;
    // Conversions and deletions in the order they were made. Reads are not entered, so a plain
    // transfer of one whole text leaves four entries.
    std::vector<std::string> log;
    int reads = 0;
    // Counts the empty last piece as well, and serves as the index of the next piece to send.
    std::size_t piecesSent = 0;

private:
    void answerList(XAtom target)
    {
        if (offer_.kind == Offer::Silent) return;
        if (offer_.kind == Offer::Refuse) return notify(target, false, 0);
        std::string bytes;
        for (const std::string& format : offer_.formats) {
            const XAtom atom = atoms_(format);
            // Each atom goes in as its four raw bytes in the machine's own order, as a format 32
            // property holds them.
            bytes.append(reinterpret_cast<const char*>(&atom), 4);
        }
        int format = 32;
        XAtom type = atoms_("ATOM");
        if (offer_.kind == Offer::Format8) format = 8;
        if (offer_.kind == Offer::Ragged) bytes.append("xy");
        if (offer_.kind == Offer::NotAtoms) type = atoms_("STRING");
        property_ = Property{type, format, bytes};
        notify(target, true, 0);
    }

    // Only queues the event and does not call the transfer, which is still inside convert() at
    // this point. Drive() delivers it later.
    void notify(XAtom target, bool delivered, int afterMs)
    {
        events.push_back({now + afterMs, true, target, delivered});
    }

    // Cuts the next piece from the data and schedules its write. With "ab" and a piece size of 4,
    // the first call sends "ab", and the second starts at 4, past the end, and sends the empty
    // piece.
    void sendPiece()
    {
        const int index = int(piecesSent);
        // Returns before anything is counted or queued, so the transfer waits for a piece that
        // does not come.
        if (answer_.stopAt >= 0 && index >= answer_.stopAt) return;
        const std::size_t from = std::size_t(index) * answer_.piece;
        std::string bytes = answer_.endless
                                ? std::string(answer_.piece, 'e')
                                : (from < answer_.data.size() ? answer_.data.substr(from, answer_.piece) : "");
        // Has to be raised before the call further down, where sendPiece() calls itself for the
        // following piece.
        ++piecesSent;
        const std::int64_t at = now + answer_.pieceGapMs;
        const XAtom type = index == answer_.typeChangeAt ? atoms_("STRING") : dataType_;
        // The write that lands is "no property", yet the event is still queued: the transfer is
        // told of a new value and finds none.
        if (index == answer_.vanishAt) {
            pending_.push_back({at, std::nullopt});  // written, then deleted by the owner
        } else {
            pending_.push_back({at, Property{type, 8, bytes}});
        }
        // The empty piece ends the sending, so the deletion that follows it brings no further one.
        if (bytes.empty() && !answer_.endless) incremental_ = false;
        // The inner call schedules the next piece for the same millisecond and flushes both. When
        // the first event is delivered both writes land, the later on top, and the second event
        // finds nothing new.
        if (index == answer_.replaceAt) sendPiece();
        flushPending();
    }

    void flushPending()
    {
        // Each write gets an event at the same time, but in separate queues: one event can find
        // several writes due, as with a piece written over.
        for (auto& [at, value] : pending_) {
            writes_.push_back({at, value});
            events.push_back({at, false, 0, false});
        }
        pending_.clear();
    }

public:
    // The clock of the whole test, moved forward by Drive(). No real time passes, so waits of many
    // seconds cost nothing.
    std::int64_t now = 0;

    // Every write up to now lands in the property before the transfer sees a new value, so
    // a piece written over holds the later one, and a piece the owner deleted is gone.
    void deliverWrites()
    {
        // The queue is in order of time, because the clock does not go back and the gap stays the
        // same within a transfer; looking at the front is enough.
        while (!writes_.empty() && writes_.front().first <= now) {
            property_ = writes_.front().second;
            writes_.pop_front();
        }
    }

private:
    Atoms& atoms_;
    Offer offer_;
    std::map<std::string, Answer> answers_;
    Answer answer_;
    std::optional<Property> property_;
    bool replaceOnSecondRead_ = false;
    std::string value_;
    bool incremental_ = false;
    XAtom dataType_ = 0;
    std::vector<std::pair<std::int64_t, std::optional<Property>>> pending_;
    std::deque<std::pair<std::int64_t, std::optional<Property>>> writes_;
};

struct Run {
    TransferOutcome outcome;
    QString text;
    std::vector<std::string> log;
    // Simulated time at which the loop ended, so a timeout can be checked to the millisecond.
    std::int64_t endedMs;
    std::size_t piecesSent;
    // True when the loop gave up at `giveUpMs` with the transfer still busy.
    bool stillTalking;
    // The pieces the owner had sent when the outcome was known.
    std::size_t piecesAtOutcome;
};

// Drives a transfer with the owner until it ends, time moving on to each event and to the
// transfer's deadline; cancels at `cancelAtMs` (if any); gives up on the test at `giveUpMs`.
Run Drive(Offer offer, std::map<std::string, Answer> answers, std::optional<std::uint64_t> available,
          std::int64_t cancelAtMs = -1, std::int64_t giveUpMs = 600'000, std::uint64_t bytesPerByte = 3)
{
    Atoms atoms;
    // Built before the transfer, which holds on to it as its port and so must be destroyed first.
    ScriptedOwner owner(atoms, std::move(offer), std::move(answers));
    SelectionTransfer::Limits limits;
    limits.bytesPerByte = bytesPerByte;
    limits.available = available;
    SelectionTransfer transfer(owner, atoms.transferAtoms(), limits);
    transfer.start(0);
    bool cancelled = false;
    std::optional<std::size_t> piecesAtOutcome;
    // Goes by talking(), not by the outcome: a text that is too large has its outcome early, while
    // the owner's pieces are still being run to their end.
    while (transfer.talking() && owner.now < giveUpMs) {
        if (!piecesAtOutcome && transfer.outcome() != TransferOutcome::Running) piecesAtOutcome = owner.piecesSent;
        // The next moment at which anything can happen: the deadline, the first event or the
        // cancelling, whichever comes first. For a piece due at 5001 and a deadline of 5000 the
        // clock stops at 5000, and the transfer times out before the piece arrives.
        std::int64_t next = transfer.deadlineMs();
        if (!owner.events.empty()) next = std::min(next, owner.events.front().atMs);
        if (cancelAtMs >= 0 && !cancelled) next = std::min(next, cancelAtMs);
        // Keeps the clock from going back if the deadline or an event lies in the past.
        owner.now = std::max(owner.now, next);
        if (cancelAtMs >= 0 && !cancelled && owner.now >= cancelAtMs) {
            cancelled = true;
            transfer.cancel();
            // Back to the loop's condition, as cancelling may have ended the transfer; an event
            // due at the same time is not delivered first.
            continue;
        }
        // Time is reported before the event, so a deadline that falls together with an event is
        // looked at first.
        transfer.timePassed(owner.now);
        if (!owner.events.empty() && owner.events.front().atMs <= owner.now) {
            // A copy, because the event leaves the queue before the transfer is called. That call
            // may convert or delete and so put new events into the same queue.
            const auto event = owner.events.front();
            if (event.isNotify) {
                owner.events.pop_front();
                transfer.selectionNotify(event.target, event.delivered, owner.now);
            } else {
                // The writes have to land before the transfer is told of the new value, since it
                // reads the property in response.
                owner.deliverWrites();
                owner.events.pop_front();
                transfer.propertyNewValue(owner.now);
            }
        }
    }
    const TransferOutcome outcome = transfer.outcome();
    return {outcome,
            transfer.takeText(),
            owner.log,
            owner.now,
            owner.piecesSent,
            transfer.talking(),
            piecesAtOutcome.value_or(owner.piecesSent)};
}

Answer Whole(std::string data, std::string type = {}, int format = 8)
{
    Answer answer;
    answer.data = std::move(data);
    answer.type = std::move(type);
    answer.format = format;
    return answer;
}

// The announced size stays at its default, so the true length of the data is announced unless a
// test changes it.
Answer Pieces(std::string data, std::size_t piece = 4)
{
    Answer answer;
    answer.kind = Answer::Incremental;
    answer.data = std::move(data);
    answer.piece = piece;
    return answer;
}

Offer Offering(std::vector<std::string> formats)
{
    return Offer{Offer::List, std::move(formats)};
}

// The literal is split before the "e" because that letter is a hexadecimal digit and would be
// taken into the escape \x9F. The text has 14 bytes here and 9 in Latin-1.
const std::string Gruesse =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xC3\x84\xC3\x96\xC3\x9C";  // UTF-8
const std::string GruesseLatin1 =
    "Gr\xFC\xDF"
    "e \xC4\xD6\xDC";

}  // namespace

Q_DECLARE_METATYPE(Offer)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(TransferOutcome)

class SelectionTransferTest : public QObject {
    Q_OBJECT
private slots:
    // Which format is asked for, and how the reply is read, for whole replies.
    void replies_data()
    {
        QTest::addColumn<Offer>("offer");
        QTest::addColumn<QString>("format");  // the one format answered (others are refused)
        // The type of the reply decides how it is decoded, not the format asked for: a STRING sent
        // for UTF8_STRING is read as Latin-1. Compound text is read the same way as long as it
        // holds no escape sequence, and fails otherwise.
        QTest::addColumn<Answer>("answer");
        // NoText means that a list came and offered nothing usable, which includes lists of the
        // wrong type, format or length. A refused list is different: UTF8_STRING and then STRING
        // are asked for without one. Failed means that a text was asked for but its reply could
        // not be used.
        QTest::addColumn<TransferOutcome>("outcome");
        QTest::addColumn<QString>("text");
        const QString gruesse = QStringLiteral("Grüße ÄÖÜ");
        // Returns a pointer because a lambda with a deduced return type would drop the reference
        // and try to copy the row, which QTestData does not allow.
        const auto row = [](const char* name) { return &QTest::newRow(name); };
        *row("UTF8_STRING") << Offering({"TARGETS", "UTF8_STRING"}) << "UTF8_STRING" << Whole(Gruesse)
                            << TransferOutcome::Text << gruesse;
        *row("text/plain;charset=utf-8 alone")
            << Offering({"TARGETS", "text/plain;charset=utf-8"}) << "text/plain;charset=utf-8" << Whole(Gruesse)
            << TransferOutcome::Text << gruesse;
        *row("text/plain;charset=UTF-8 alone") << Offering({"text/plain;charset=UTF-8"}) << "text/plain;charset=UTF-8"
                                               << Whole(Gruesse) << TransferOutcome::Text << gruesse;
        *row("STRING sent for UTF8_STRING is Latin-1")
            << Offering({"UTF8_STRING", "STRING"}) << "UTF8_STRING" << Whole(GruesseLatin1, "STRING")
            << TransferOutcome::Text << gruesse;
        *row("STRING alone") << Offering({"STRING"}) << "STRING" << Whole(GruesseLatin1) << TransferOutcome::Text
                             << gruesse;
        *row("TEXT answered as UTF8_STRING")
            << Offering({"TEXT"}) << "TEXT" << Whole(Gruesse, "UTF8_STRING") << TransferOutcome::Text << gruesse;
        *row("TEXT answered as TEXT is Latin-1")
            << Offering({"TEXT"}) << "TEXT" << Whole(GruesseLatin1) << TransferOutcome::Text << gruesse;
        *row("TEXT answered as plain compound text")
            << Offering({"TEXT"}) << "TEXT" << Whole(GruesseLatin1, "COMPOUND_TEXT") << TransferOutcome::Text
            << gruesse;
        *row("TEXT answered as compound text with an escape")
            << Offering({"TEXT"}) << "TEXT" << Whole("\x1B-A\xFC", "COMPOUND_TEXT") << TransferOutcome::Failed
            << QString();
        *row("UTF8_STRING answered as an image")
            << Offering({"UTF8_STRING"}) << "UTF8_STRING" << Whole("\x89PNG", "image/png") << TransferOutcome::Failed
            << QString();
        *row("format 16 is refused") << Offering({"UTF8_STRING"}) << "UTF8_STRING" << Whole("G\0r\0", {}, 16)
                                     << TransferOutcome::Failed << QString();
        *row("format 32 is refused") << Offering({"UTF8_STRING"}) << "UTF8_STRING" << Whole("Grr\0", {}, 32)
                                     << TransferOutcome::Failed << QString();
        *row("a final zero byte is dropped")
            << Offering({"UTF8_STRING"}) << "UTF8_STRING" << Whole(std::string("ab\0", 3)) << TransferOutcome::Text
            << QStringLiteral("ab");
        *row("an empty text") << Offering({"UTF8_STRING"}) << "UTF8_STRING" << Whole("") << TransferOutcome::Text
                              << QString();
        *row("an empty list of formats") << Offering({}) << "UTF8_STRING" << Whole("x") << TransferOutcome::NoText
                                         << QString();
        *row("a list without text") << Offering({"TARGETS", "image/png"}) << "image/png" << Whole("x")
                                    << TransferOutcome::NoText << QString();
        *row("a list in format 8") << Offer{Offer::Format8, {"UTF8_STRING"}} << "UTF8_STRING" << Whole("x")
                                   << TransferOutcome::NoText << QString();
        *row("a list of ragged length") << Offer{Offer::Ragged, {"UTF8_STRING"}} << "UTF8_STRING" << Whole("x")
                                        << TransferOutcome::NoText << QString();
        *row("a list that is a string") << Offer{Offer::NotAtoms, {"UTF8_STRING"}} << "UTF8_STRING" << Whole("x")
                                        << TransferOutcome::NoText << QString();
        *row("no list: UTF8_STRING asked") << Offer{Offer::Refuse, {}} << "UTF8_STRING" << Whole("ab")
                                           << TransferOutcome::Text << QStringLiteral("ab");
        *row("no list: STRING asked next")
            << Offer{Offer::Refuse, {}} << "STRING" << Whole("ab") << TransferOutcome::Text << QStringLiteral("ab");
        *row("the first format refused, the next asked")
            << Offering({"UTF8_STRING", "text/plain"}) << "text/plain" << Whole("ab") << TransferOutcome::Text
            << QStringLiteral("ab");
        *row("a reply gone before it is read") << Offering({"UTF8_STRING"}) << "UTF8_STRING" << Whole("ab", "NONE")
                                               << TransferOutcome::Failed << QString();
        // Five MiB, since the swap happens at a read with an offset above 0 and the reply
        // therefore has to take more than one read.
        Answer replaced = Whole(std::string(5 << 20, 'a'));
        replaced.replaceWhileRead = true;
        *row("a reply replaced while it is read")
            << Offering({"UTF8_STRING"}) << "UTF8_STRING" << replaced << TransferOutcome::Failed << QString();
    }
    void replies()
    {
        QFETCH(Offer, offer);
        QFETCH(QString, format);
        QFETCH(Answer, answer);
        QFETCH(TransferOutcome, outcome);
        QFETCH(QString, text);
        // Only this format has an answer. Whatever else the transfer asks for is refused, which is
        // how the rows reach the next format.
        std::map<std::string, Answer> answers{{format.toStdString(), answer}};
        const Run run = Drive(offer, answers, std::nullopt);
        QCOMPARE(run.outcome, outcome);
        QCOMPARE(run.text, text);
        // Holds for failures too: whatever the outcome, the transfer must not be left waiting.
        QVERIFY(!run.stillTalking);
    }

    void utf8BeforeLatin1_data()
    {
        QTest::addColumn<Offer>("offer");
        QTest::addColumn<QString>("asked");
        QTest::newRow("STRING listed first") << Offering({"STRING", "UTF8_STRING"}) << "UTF8_STRING";
        QTest::newRow("TEXT and STRING first")
            << Offering({"TEXT", "STRING", "text/plain;charset=utf-8"}) << "text/plain;charset=utf-8";
        // Plain text without a charset comes after STRING, although the owner lists it first.
        QTest::newRow("STRING before text/plain") << Offering({"text/plain", "STRING"}) << "STRING";
    }
    void utf8BeforeLatin1()
    {
        QFETCH(Offer, offer);
        QFETCH(QString, asked);
        std::map<std::string, Answer> answers;
        // Every offered format would be answered, so the first one asked for shows the transfer's
        // own order of preference.
        for (const std::string& format : offer.formats) answers[format] = Whole("ab");
        const Run run = Drive(offer, answers, std::nullopt);
        QCOMPARE(run.outcome, TransferOutcome::Text);
        QCOMPARE(run.log.size(), std::size_t(4));  // TARGETS, removed, the text, removed
        QCOMPARE(QString::fromStdString(run.log[2]), "convert " + asked);
    }

    // Incremental transfers: how they end, break off or outgrow the memory.
    void incremental_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<qulonglong>("available");  // 0: no bound
        QTest::addColumn<TransferOutcome>("outcome");
        QTest::addColumn<QString>("text");
        const std::string text320(320, 'L');
        // The 14 bytes come as 4, 4, 4 and 2, followed by the empty piece.
        QTest::newRow("pieces to the empty one")
            << Pieces(Gruesse) << 0ull << TransferOutcome::Text << QStringLiteral("Grüße ÄÖÜ");
        Answer latin1 = Pieces(GruesseLatin1);
        latin1.type = "STRING";
        QTest::newRow("pieces of STRING") << latin1 << 0ull << TransferOutcome::Text << QStringLiteral("Grüße ÄÖÜ");
        QTest::newRow("an empty text") << Pieces("") << 0ull << TransferOutcome::Text << QString();
        // The announcement is an empty property. A missing size must not be taken as 0 and
        // compared with the 320 bytes that arrive.
        Answer unannounced = Pieces(text320, 40);
        unannounced.announce = -2;
        QTest::newRow("no size announced (as xclip)")
            << unannounced << 0ull << TransferOutcome::Text << QString::fromStdString(text320);
        Answer vanish = Pieces(text320, 40);
        vanish.vanishAt = 1;
        QTest::newRow("a piece gone") << vanish << 0ull << TransferOutcome::Failed << QString();
        // Piece 3 lands on piece 2 before it is read, so at most 280 of the 320 bytes can be had.
        // The gap must not pass as a complete text.
        Answer replace = Pieces(text320, 40);
        replace.replaceAt = 2;
        QTest::newRow("a piece written over") << replace << 0ull << TransferOutcome::Failed << QString();
        // The owner ends in the regular way after 40 bytes, but 320 were announced: too few bytes
        // count as a broken transfer.
        Answer shortOne = Pieces(std::string(40, 'L'), 40);
        shortOne.announce = 320;
        QTest::newRow("shorter than announced") << shortOne << 0ull << TransferOutcome::Failed << QString();
        Answer typeChange = Pieces(text320, 40);
        typeChange.typeChangeAt = 3;
        QTest::newRow("a piece of another type") << typeChange << 0ull << TransferOutcome::Failed << QString();
        Answer stops = Pieces(text320, 40);
        stops.stopAt = 3;
        QTest::newRow("the owner stops sending") << stops << 0ull << TransferOutcome::Failed << QString();
        // Four letters and the empty piece take 22.5 s in all. The time limit holds for each wait,
        // not for the whole, so this passes, while a gap of 5001 ms fails.
        Answer slow = Pieces("Lauf", 1);
        slow.pieceGapMs = 4500;
        QTest::newRow("a byte every 4.5 s") << slow << 0ull << TransferOutcome::Text << QStringLiteral("Lauf");
        Answer tooSlow = Pieces("Lauf", 1);
        tooSlow.pieceGapMs = 5001;
        QTest::newRow("a byte every 5 s and more") << tooSlow << 0ull << TransferOutcome::Failed << QString();
        // The memory: three bytes for each byte of text.
        QTest::newRow("announced size fits")
            << Pieces(text320, 40) << 960ull << TransferOutcome::Text << QString::fromStdString(text320);
        // 320 bytes need 320 * 3 = 960, one more than there is.
        QTest::newRow("announced size beyond the memory")
            << Pieces(text320, 40) << 959ull << TransferOutcome::TooLarge << QString();
        // The announced 10 bytes need 30 and pass. The pieces then bring the need to 30, 60 and
        // 90, and 90 is beyond 75, so the running total has to be checked as well.
        Answer outgrows = Pieces(std::string(30, 'L'), 10);
        outgrows.announce = 10;
        QTest::newRow("outgrows its announcement in total")
            << outgrows << 75ull << TransferOutcome::TooLarge << QString();
        // More than announced is no failure in itself, unlike less than announced.
        QTest::newRow("outgrows its announcement and fits")
            << outgrows << 90ull << TransferOutcome::Text << QString(30, 'L');
        // Announces 0 bytes, as the data is empty. At three bytes each, 3 MiB hold 1 MiB of text,
        // which is 256 pieces; the next one is too much. No empty piece will follow, so the
        // transfer also has to stop talking without one.
        Answer endless = Pieces("", 4096);
        endless.endless = true;
        QTest::newRow("pieces without end") << endless << 3ull * 1024 * 1024 << TransferOutcome::TooLarge << QString();
    }
    void incremental()
    {
        QFETCH(Answer, answer);
        QFETCH(qulonglong, available);
        QFETCH(TransferOutcome, outcome);
        QFETCH(QString, text);
        const Run run = Drive(Offering({"TARGETS", "UTF8_STRING"}), {{"UTF8_STRING", answer}},
                              available == 0 ? std::nullopt : std::optional<std::uint64_t>(available));
        QCOMPARE(run.outcome, outcome);
        QCOMPARE(run.text, text);
        QVERIFY(!run.stillTalking);
    }

    void incrementalStartsByDeletingTheAnnouncement()
    {
        const Run run = Drive(Offering({"UTF8_STRING"}), {{"UTF8_STRING", Pieces("ab")}}, std::nullopt);
        // The log reads: convert TARGETS, remove, convert UTF8_STRING, remove. Entry 3 is thus the
        // deletion of the announcement, and the two pieces are "ab" and the empty one.
        QCOMPARE(run.outcome, TransferOutcome::Text);
        // TARGETS read and removed, the text asked, the announcement removed: the pieces come.
        QCOMPARE(run.log[3], std::string("remove"));
        QCOMPARE(run.piecesSent, std::size_t(2));
    }

    void tooLargeIsRunToItsEnd()
    {
        // Refused at the announcement, before any piece came; the owner's transfer still
        // goes on to its empty piece, so that the owner is free for others.
        Answer answer = Pieces(std::string(1000, 'L'), 100);
        // 1000 bytes need 3000, one more than the 2999 given.
        const Run run = Drive(Offering({"UTF8_STRING"}), {{"UTF8_STRING", answer}}, 2999);
        QCOMPARE(run.outcome, TransferOutcome::TooLarge);
        // One piece is allowed, because deleting the announcement makes the owner send the first
        // piece before Drive() next looks at the outcome.
        QVERIFY2(run.piecesAtOutcome <= 1, "a piece was taken in before the announced size was checked");
        // Ten pieces of 100 bytes and the empty one.
        QCOMPARE(run.piecesSent, std::size_t(11));
        QVERIFY(!run.stillTalking);
    }

    void wholeReplyAgainstTheMemory_data()
    {
        QTest::addColumn<qulonglong>("available");
        QTest::addColumn<qulonglong>("perByte");
        QTest::addColumn<TransferOutcome>("outcome");
        // 100 bytes: the bytes and their decoded text, three bytes each, or more where the
        // caller counts its own share.
        QTest::newRow("just fits") << 300ull << 3ull << TransferOutcome::Text;
        QTest::newRow("one byte short") << 299ull << 3ull << TransferOutcome::TooLarge;
        // The same 100 bytes at 99 each need 9900, so what just fitted at three per byte no longer
        // does.
        QTest::newRow("the caller's share counts") << 300ull << 99ull << TransferOutcome::TooLarge;
        QTest::newRow("the caller's share fits") << 9900ull << 99ull << TransferOutcome::Text;
    }
    void wholeReplyAgainstTheMemory()
    {
        QFETCH(qulonglong, available);
        QFETCH(qulonglong, perByte);
        QFETCH(TransferOutcome, outcome);
        const Run run = Drive(Offering({"UTF8_STRING"}), {{"UTF8_STRING", Whole(std::string(100, 'a'))}}, available, -1,
                              600'000, perByte);
        QCOMPARE(run.outcome, outcome);
    }

    void silentOwnerEndsAfterFiveSeconds_data()
    {
        QTest::addColumn<Offer>("offer");
        QTest::newRow("no list") << Offer{Offer::Silent, {}};
        QTest::newRow("a list, no text") << Offering({"UTF8_STRING"});
    }
    void silentOwnerEndsAfterFiveSeconds()
    {
        QFETCH(Offer, offer);
        Answer silent;
        silent.kind = Answer::Silent;
        const Run run = Drive(offer, {{"UTF8_STRING", silent}}, std::nullopt);
        QCOMPARE(run.outcome, TransferOutcome::Failed);
        // The list, where there is one, arrives at 0 ms, so in both rows the wait that runs out
        // began at 0.
        QCOMPARE(run.endedMs, std::int64_t(5000));
    }

    void cancelEndsAnEndlessTransfer()
    {
        // A byte every 4.5 s keeps each wait under the limit of five seconds, and without a memory
        // bound nothing but the cancelling can end this.
        Answer drip = Pieces("", 1);
        drip.endless = true;
        drip.pieceGapMs = 4500;
        const Run run = Drive(Offering({"UTF8_STRING"}), {{"UTF8_STRING", drip}}, std::nullopt, 60'000);
        QCOMPARE(run.outcome, TransferOutcome::Cancelled);
        QCOMPARE(run.endedMs, std::int64_t(60'000));
        // By 60 s thirteen pieces have arrived, the last at 58.5 s, which shows that the transfer
        // was still running when it was cancelled.
        QVERIFY(run.piecesSent >= 13);
        QVERIFY(run.text.isEmpty());
    }

    void ownerGoneEndsIt()
    {
        Atoms atoms;
        ScriptedOwner owner(atoms, Offer{Offer::Silent, {}}, {});
        SelectionTransfer transfer(owner, atoms.transferAtoms(), {});
        transfer.start(0);
        // The owner is silent, so the transfer is still waiting for the list. It has to end at
        // once here, without any time passing.
        transfer.ownerGone();
        QCOMPARE(transfer.outcome(), TransferOutcome::Failed);
        QVERIFY(!transfer.talking());
    }

    void decodingByType()
    {
        Atoms atoms;
        const led::TransferAtoms known = atoms.transferAtoms();
        QCOMPARE(led::DecodeSelectionText(known, atoms("UTF8_STRING"), "\xC3\xA4"), QStringLiteral("ä"));
        // 31 is STRING: the single byte E4 gives the same letter as the two UTF-8 bytes above.
        // Types that are not text give no value at all, which differs from an empty text.
        QCOMPARE(led::DecodeSelectionText(known, 31, "\xE4"), QStringLiteral("ä"));
        QCOMPARE(led::DecodeSelectionText(known, atoms("image/png"), "x"), std::nullopt);
        QCOMPARE(led::DecodeSelectionText(known, led::NoAtom, "x"), std::nullopt);
    }
};

// No GUI application or X server is needed, as the scripted owner stands in for both.
QTEST_GUILESS_MAIN(SelectionTransferTest)
#include "selection_transfer_test.moc"
