/*
 * Reads and checks a ledger command's options, opens the store, confirms the system, key, unit or
 * person named, then writes one ledger event or prints events or held units. All option checks
 * that need no store run first, so bad usage exits with 2 before any file is touched. The three
 * writes go through writeEvent, which sets the account name and checks the targets before calling
 * the store's write. The two reports read the store only, and print text, JSON or CSV. Store
 * errors are caught in each command and become exit status 1.
 */
#include "LedgerCommands.h"

#include "Arguments.h"
#include "Export.h"

#include "store/Backend.h"
#include "store/CsvText.h"
#include "store/KeyUsers.h"
#include "store/Ledger.h"
#include "store/Queries.h"
#include "store/Recordset.h"
#include "store/RunState.h"
#include "store/Store.h"
#include "store/TextRules.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <pwd.h>
#include <unistd.h>

namespace cli {

const char* const ledgerUsageText =
    "  cylindra-cli issue   --db FILE --system N --key ID --unit U --to \"Lastname Firstname\"\n"
    "                       [--due YYYY-MM-DD] [--note TEXT]\n"
    "  cylindra-cli return  --db FILE --system N --key ID --unit U\n"
    "  cylindra-cli lost    --db FILE --system N --key ID --unit U\n"
    "  cylindra-cli history --db FILE --system N (--key ID [--unit U] | --user \"Lastname Firstname\")\n"
    "                       [--format text|json|csv]\n"
    "  cylindra-cli held    --db FILE --system N [--user \"Lastname Firstname\"] [--overdue YYYY-MM-DD]\n"
    "                       [--format text|json|csv]\n"
    "      issue, return and lost record an event of the key ledger, as the key\n"
    "      users window does, under the account \"cylindra-cli (LOGIN)\". --key is\n"
    "      a Key ID of the system and --unit one of its units. --to names a key\n"
    "      user as the key users window lists them: \"Lastname Firstname\", letter\n"
    "      case as stored; when several key users have that name, add the\n"
    "      department as the list shows it: \"Lastname Firstname - DEPARTMENT\".\n"
    "      history prints the events of a key (--key), of one unit of it (--key\n"
    "      and --unit: unit IDs are given per Key ID, so --unit needs --key) or\n"
    "      of a person (--user), in time order. held prints the units a person\n"
    "      holds now (--user), the units due back before a day (--overdue), or\n"
    "      those of the person that are overdue (both). Text shows local times;\n"
    "      json and csv the stored UTC times.\n"
    "      Exit status: 0 done, 1 failed or refused (nothing written), 2 bad usage.\n";

namespace {

// Built once, on the first call, so the "Usage:" heading and the shared ledger text are joined
// only once.
int usage(const QString& problem)
{
    static const QByteArray text = QByteArray("Usage:\n") + ledgerUsageText;
    return cli::usage(problem, text.constData());
}

// Writes UTF-8 bytes straight to stdout and flushes at once, so the output is complete before the
// command returns its exit status.
void writeOut(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// The account the ledger names: the tool and the login of whoever ran it.
QString cliAccountName()
{
    // getpwuid can return null, or an entry without a name; either way the login stays empty. In
    // that case the numeric user ID stands in, e.g. "cylindra-cli (1000)" for uid 1000.
    QString login;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name)
        login = QString::fromLocal8Bit(entry->pw_name);
    if (login.isEmpty())
        login = QString::number(::getuid());
    return QStringLiteral("cylindra-cli (%1)").arg(login);
}

// A text without its trailing blanks: stored Key IDs are blank-filled.
QString unpadded(const QString& text)
{
    // Only spaces are stripped, and only at the end: "AB  " gives "AB", while leading blanks and
    // tabs stay.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// The output form of history and held; text is used when no --format is given.
enum class Format { Text, Json, Csv };

// What every ledger command names: the store, the system and, where given,
// the key, the unit, the person and the output form, read from the options.
struct Target {
    QString path;
    int system = 0;
    QString key;  // as typed
    QString unit; // as typed
    QString user; // "Lastname Firstname"
    Format format = Format::Text;
};

// Case-sensitive: "JSON" or "Text" gives none, and readTarget turns that into a usage problem.
std::optional<Format> readFormat(const QMap<QString, QString>& options)
{
    const QString format = options.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format == QLatin1String("text"))
        return Format::Text;
    if (format == QLatin1String("json"))
        return Format::Json;
    if (format == QLatin1String("csv"))
        return Format::Csv;
    return std::nullopt;
}

// The person an option names, as the ledger records holders: "Lastname
// Firstname", also when the list entry with its department is given.
QString personNamed(const QString& option) { return store::holderName(option); }

// The checks that need no store. On bad usage returns the problem.
QString readTarget(const QMap<QString, QString>& options, Target* target)
{
    // The path is taken as given; readCommand has already checked that --db names a file.
    target->path = options.value(QStringLiteral("db"));
    const std::optional<QString> system = wholeNumberText(options.value(QStringLiteral("system")));
    if (!system)
        return QStringLiteral("--system takes a whole number, not '%1'")
            .arg(shown(options.value(QStringLiteral("system"))));
    // wholeNumberText allows at most nine digits, so toInt cannot overflow here.
    target->system = system->toInt();
    target->key = options.value(QStringLiteral("key"));
    target->unit = options.value(QStringLiteral("unit"));
    // The store compares Key IDs in their first 12 characters and keeps 8 of
    // a unit ID: a longer one would name another key or unit than typed.
    const struct {
        const char* option;
        const QString& value;
        qsizetype limit;
    } named[] = {{"key", target->key, 12}, {"unit", target->unit, store::UnitIdWidth}};
    for (const auto& n : named) {
        if (!options.contains(QLatin1String(n.option)))
            continue;
        if (n.value.trimmed().isEmpty())
            return QStringLiteral("--%1 needs a value that is not blank").arg(QLatin1String(n.option));
        if (store::characterCount(n.value) > n.limit)
            return QStringLiteral("--%1 has at most %2 characters, not '%3'")
                .arg(QLatin1String(n.option))
                .arg(n.limit)
                .arg(shown(n.value));
    }
    // holderName reduces "Lastname Firstname - DEPARTMENT" to "Lastname Firstname", so a user
    // given either way is compared in the form the ledger records holders.
    target->user = personNamed(options.value(QStringLiteral("user")));
    if (options.contains(QStringLiteral("user")) && target->user.trimmed().isEmpty())
        return QStringLiteral("--user needs the name of a person");
    const std::optional<Format> format = readFormat(options);
    if (!format)
        return QStringLiteral("--format is text, json or csv");
    target->format = *format;
    return {};
}

// A date option written YYYY-MM-DD, as the ledger stores dates.
bool isDateText(const QString& text)
{
    // The empty text is refused here first; otherwise a text is a date only when dueDateRefusal
    // finds nothing to refuse.
    return !text.isEmpty() && store::dueDateRefusal(text, QDate()).isEmpty();
}

bool openStore(const QString& path, store::Store::Access access)
{
    // On failure the message quotes the location through shown(), so a strange path cannot steer
    // the terminal.
    QString error;
    if (store::Store::open(path, &error, access))
        return true;
    writeErr(QStringLiteral("cylindra-cli: cannot open the store %1: %2")
                 .arg(shown(store::shownLocation(path)), error));
    return false;
}

// Failures found in the store; each names what it could not find.
QString systemProblem(const Target& t)
{
    // Eof on the query means no row, that is no key system with this number.
    if (store::queries::keySystem(t.system).Eof())
        return QStringLiteral("the store %1 holds no key system %2")
            .arg(shown(store::shownLocation(t.path)), QString::number(t.system));
    return {};
}

bool isKeyOfSystem(const Target& t)
{
    // Both sides are brought to the stored column form, so a typed "A1" matches a blank-filled
    // stored "A1".
    const QString column = store::labelColumn(t.key);
    const QStringList entries = store::keyIdEntries(t.system);
    return std::any_of(entries.begin(), entries.end(),
                       [&column](const QString& entry) { return store::labelColumn(entry) == column; });
}

bool isUnitOfKey(const Target& t)
{
    // Unit IDs compare blank-filled, as the store compares them.
    const QString unit = store::labelColumn(t.unit);
    // Looks up the units of the Key ID as typed; the unit's own form is compared the same way as
    // in isKeyOfSystem.
    const QStringList units = store::unitEntries(t.system, t.key);
    return std::any_of(units.begin(), units.end(),
                       [&unit](const QString& u) { return store::labelColumn(u) == unit; });
}

QString noKeyText(const Target& t)
{
    return QStringLiteral("key system %1 has no key with Key ID '%2'").arg(t.system).arg(shown(t.key));
}

QString noUserText(const Target& t, const QString& name)
{
    return QStringLiteral("key system %1 has no key user named '%2'").arg(t.system).arg(shown(name));
}

QString noUnitText(const Target& t)
{
    return QStringLiteral("key '%1' of key system %2 has no unit '%3'")
        .arg(shown(t.key))
        .arg(t.system)
        .arg(shown(t.unit));
}

// The holder texts of the key users named name: "Lastname Firstname", or
// the whole list entry "Lastname Firstname - DEPARTMENT". Letter case counts,
// as it does in the holder rows the store compares.
QStringList keyUsersNamed(int system, const QString& name)
{
    // A name matches an entry either whole or by its name part. Say the entries are "Lastname
    // Firstname - A" and "Lastname Firstname - B": "Lastname Firstname" finds both, while
    // "Lastname Firstname - A" finds only the first. Duplicate entries are kept once.
    QStringList found;
    for (const QString& entry : store::holderEntries(system)) {
        if ((entry == name || store::holderName(entry) == name) && !found.contains(entry))
            found << entry;
    }
    return found;
}

// A write of the ledger on the unit the options name; the write runs only
// once the system, key and unit are found.
int writeEvent(const QMap<QString, QString>& options, const char* done,
               const std::function<QString(const Target&)>& write)
{
    // The order matters: the options are checked without the store, then the store is opened for
    // writing, and then the account is set before anything can write. The write runs only after
    // the system, the key and the unit are all found.
    Target t;
    if (const QString problem = readTarget(options, &t); !problem.isEmpty())
        return usage(problem);
    if (!openStore(t.path, store::Store::Access::ReadWrite))
        return exitFailure;
    store::runState().AccountName = cliAccountName();
    try {
        if (const QString problem = systemProblem(t); !problem.isEmpty())
            return failure(problem);
        if (!isKeyOfSystem(t))
            return failure(noKeyText(t));
        if (!isUnitOfKey(t))
            return failure(noUnitText(t));
        // The write reports its own problem and returns a null string to mean failure. An empty
        // but non-null string means done, with nothing to add to the line.
        const QString what = write(t);
        if (what.isNull())
            return exitFailure;
        writeOut(QStringLiteral("%1 unit '%2' of key '%3'%4\n")
                     .arg(QLatin1String(done), shown(t.unit), shown(t.key), what));
    } catch (const store::LedgerRefusal& e) {
        // A ledger refusal is reported with the unit and key it concerns, and any other store
        // error by its description alone. Both give exit status 1.
        return failure(QStringLiteral("unit '%1' of key '%2': %3").arg(shown(t.unit), shown(t.key), e.description()));
    } catch (const store::StoreError& e) {
        return failure(e.description());
    }
    return exitOk;
}

// ---- output

QString localTimeText(const QString& utc)
{
    // Only ISO times parse; anything else is shown as stored, through shown(), rather than as a
    // local time.
    const QDateTime at = QDateTime::fromString(utc, Qt::ISODate);
    return at.isValid() ? at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : shown(utc);
}

// A text typed by people on one line of the terminal.
QString oneLine(const QString& text)
{
    // Typed texts are shown with their controls and line breaks replaced, and at most 1000
    // characters, so each event stays on one terminal line.
    return store::shownText(text, 1000);
}

QJsonValue dateOrNull(const QString& date)
{
    // A unit without a due date gets JSON null rather than an empty string.
    return date.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(date);
}

QString csvCells(const QStringList& cells)
{
    // Every cell goes through spreadsheetSafe, including the time and the event kind. The export's
    // csvLine, by contrast, exempts the cut digits.
    QStringList fields;
    for (const QString& cell : cells)
        fields << csvField(store::spreadsheetSafe(cell));
    return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QString eventsText(const QList<store::KeyEvent>& events, Format format)
{
    // JSON and CSV carry the stored UTC time, and Key IDs and unit IDs without their padding.
    if (format == Format::Json) {
        QJsonArray array;
        for (const store::KeyEvent& e : events)
            array.append(QJsonObject{{"at", e.time},
                                     {"event", store::eventKindName(e.kind)},
                                     {"key", unpadded(e.keyId)},
                                     {"unit", unpadded(e.unitId)},
                                     {"holder", e.holder},
                                     {"by", e.account},
                                     {"due", dateOrNull(e.dueDate)},
                                     {"note", e.note}});
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    }
    QString text;
    if (format == Format::Csv) {
        text = QStringLiteral("at,event,key,unit,holder,by,due,note\r\n");
        for (const store::KeyEvent& e : events)
            text += csvCells({e.time, store::eventKindName(e.kind), unpadded(e.keyId), unpadded(e.unitId), e.holder,
                              e.account, e.dueDate, e.note});
        return text;
    }
    // In text, the event kind is padded to 9 characters so the key columns line up. holder, due
    // and note appear only when set, while "by" always does.
    for (const store::KeyEvent& e : events) {
        QString line = QStringLiteral("%1  %2  key %3  unit %4")
                           .arg(localTimeText(e.time), store::eventKindName(e.kind).leftJustified(9),
                                oneLine(unpadded(e.keyId)), oneLine(unpadded(e.unitId)));
        if (!e.holder.isEmpty())
            line += QStringLiteral("  holder %1").arg(oneLine(e.holder));
        if (!e.dueDate.isEmpty())
            line += QStringLiteral("  due %1").arg(oneLine(e.dueDate));
        line += QStringLiteral("  by %1").arg(oneLine(e.account));
        if (!e.note.isEmpty())
            line += QStringLiteral("  note %1").arg(oneLine(e.note));
        text += line + QLatin1Char('\n');
    }
    return text;
}

// The same three forms as eventsText. "lost" is a JSON boolean, the text "true" or "false" in CSV,
// and a trailing word in text.
QString unitsText(const QList<store::UnitOnRecord>& units, Format format)
{
    if (format == Format::Json) {
        QJsonArray array;
        for (const store::UnitOnRecord& u : units)
            array.append(QJsonObject{{"key", unpadded(u.keyId)},
                                     {"unit", unpadded(u.unitId)},
                                     {"holder", u.holder},
                                     {"due", dateOrNull(u.dueDate)},
                                     {"lost", u.lost}});
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    }
    QString text;
    if (format == Format::Csv) {
        text = QStringLiteral("key,unit,holder,due,lost\r\n");
        for (const store::UnitOnRecord& u : units)
            text += csvCells({unpadded(u.keyId), unpadded(u.unitId), u.holder, u.dueDate,
                              u.lost ? QStringLiteral("true") : QStringLiteral("false")});
        return text;
    }
    // In text, the due date and "lost" are added only when they apply.
    for (const store::UnitOnRecord& u : units) {
        QString line = QStringLiteral("key %1  unit %2  holder %3")
                           .arg(oneLine(unpadded(u.keyId)), oneLine(unpadded(u.unitId)), oneLine(u.holder));
        if (!u.dueDate.isEmpty())
            line += QStringLiteral("  due %1").arg(u.dueDate);
        if (u.lost)
            line += QStringLiteral("  lost");
        text += line + QLatin1Char('\n');
    }
    return text;
}

} // namespace

int issueCommand(const QMap<QString, QString>& options)
{
    // --to is required by the command table, but a blank value passes parseOptions, so it is
    // refused here. --due is checked only when given; when absent it stays empty and the unit is
    // issued without a due date.
    const QString to = options.value(QStringLiteral("to"));
    const QString due = options.value(QStringLiteral("due"));
    if (to.trimmed().isEmpty())
        return usage(QStringLiteral("--to needs the name of a key user"));
    if (options.contains(QStringLiteral("due")) && !isDateText(due))
        return usage(QStringLiteral("--due takes a date written YYYY-MM-DD, not '%1'").arg(shown(due)));
    return writeEvent(options, "issued", [&](const Target& t) -> QString {
        // The holder is looked up only after writeEvent has found the system, key and unit. None
        // found, or several found, prints the problem and returns null so nothing is written.
        // Several names are listed in quotes, e.g. '2 key users are named …: give one of "…- A",
        // "…- B" to --to'.
        const QStringList holders = keyUsersNamed(t.system, to);
        if (holders.isEmpty()) {
            failure(noUserText(t, to));
            return {};
        }
        if (holders.size() > 1) {
            QStringList quoted;
            for (const QString& h : holders)
                quoted << QLatin1Char('"') + shown(h) + QLatin1Char('"');
            failure(QStringLiteral("%1 key users are named '%2': give one of %3 to --to")
                        .arg(holders.size())
                        .arg(shown(to), quoted.join(QStringLiteral(", "))));
            return {};
        }
        // The note is empty when --note is not given. The full entry is passed, with its
        // department when it has one, as the holder.
        store::issueUnitTo(t.system, t.key, t.unit, holders.first(), due, options.value(QStringLiteral("note")));
        return QStringLiteral(" to %1").arg(shown(holders.first()));
    });
}

int returnCommand(const QMap<QString, QString>& options)
{
    // Returns an empty, non-null text, so writeEvent counts the write as done and prints "returned
    // unit 'U' of key 'K'".
    return writeEvent(options, "returned", [](const Target& t) {
        store::returnUnit(t.system, t.key, t.unit);
        return QStringLiteral("");
    });
}

int lostCommand(const QMap<QString, QString>& options)
{
    return writeEvent(options, "reported lost", [](const Target& t) {
        store::reportUnitLost(t.system, t.key, t.unit);
        return QStringLiteral("");
    });
}

int historyCommand(const QMap<QString, QString>& options)
{
    Target t;
    if (const QString problem = readTarget(options, &t); !problem.isEmpty())
        return usage(problem);
    // These tests use the options, not the values, so --key given with a blank value has already
    // been refused by readTarget.
    const bool byKey = options.contains(QStringLiteral("key"));
    const bool byUser = options.contains(QStringLiteral("user"));
    if (options.contains(QStringLiteral("unit")) && !byKey)
        return usage(QStringLiteral("--unit needs --key: unit IDs are given per Key ID"));
    // Being equal catches both cases at once: neither option given, or both given.
    if (byKey == byUser)
        return usage(QStringLiteral("history needs either --key (with --unit for one unit) or --user"));

    if (!openStore(t.path, store::Store::Access::ReadOnly))
        return exitFailure;
    try {
        if (const QString problem = systemProblem(t); !problem.isEmpty())
            return failure(problem);
        // A key, unit or person is known while the store has it, and after
        // it is gone for as long as the ledger names it.
        QList<store::KeyEvent> events;
        if (byUser) {
            // A person with no events counts as unknown only when no key user has that name
            // either.
            events = store::holderHistory(t.system, t.user);
            if (events.isEmpty() && keyUsersNamed(t.system, t.user).isEmpty())
                return failure(noUserText(t, t.user));
        } else if (!t.unit.isEmpty()) {
            // When a unit has no events, the key is unknown only if it is neither in the system
            // nor named in any event. Only then is the unit checked against the key's units.
            events = store::unitHistory(t.system, t.key, t.unit);
            if (events.isEmpty() && !isKeyOfSystem(t) && store::keyHistory(t.system, t.key).isEmpty())
                return failure(noKeyText(t));
            if (events.isEmpty() && !isUnitOfKey(t))
                return failure(noUnitText(t));
        } else {
            // A key with no events is refused only when it is not a key of the system; a key of
            // the system with an empty history prints an empty report.
            events = store::keyHistory(t.system, t.key);
            if (events.isEmpty() && !isKeyOfSystem(t))
                return failure(noKeyText(t));
        }
        writeOut(eventsText(events, t.format));
    } catch (const store::StoreError& e) {
        return failure(e.description());
    }
    return exitOk;
}

int heldCommand(const QMap<QString, QString>& options)
{
    Target t;
    if (const QString problem = readTarget(options, &t); !problem.isEmpty())
        return usage(problem);
    const bool byUser = options.contains(QStringLiteral("user"));
    const bool overdue = options.contains(QStringLiteral("overdue"));
    // --overdue alone lists every overdue unit of the system, and --user alone lists the person's
    // current units.
    if (!byUser && !overdue)
        return usage(QStringLiteral("held needs --user, --overdue or both"));
    const QString day = options.value(QStringLiteral("overdue"));
    if (overdue && !isDateText(day))
        return usage(QStringLiteral("--overdue takes a date written YYYY-MM-DD, not '%1'").arg(shown(day)));

    if (!openStore(t.path, store::Store::Access::ReadOnly))
        return exitFailure;
    try {
        if (const QString problem = systemProblem(t); !problem.isEmpty())
            return failure(problem);
        QList<store::UnitOnRecord> units;
        if (overdue) {
            // isDateText has already accepted the day, so this parse matches its YYYY-MM-DD form.
            units = store::overdueUnits(t.system, QDate::fromString(day, QStringLiteral("yyyy-MM-dd")));
            if (byUser)
                units.removeIf([&t](const store::UnitOnRecord& u) { return u.holder != t.user; });
        } else {
            units = store::unitsHeldBy(t.system, t.user);
        }
        // Someone who has left keeps the units recorded under the name.
        if (byUser && units.isEmpty() && keyUsersNamed(t.system, t.user).isEmpty() &&
            store::holderHistory(t.system, t.user).isEmpty())
            return failure(noUserText(t, t.user));
        // An empty list is still written, as an empty text, a JSON [] or a CSV header only, with
        // exit status 0.
        writeOut(unitsText(units, t.format));
    } catch (const store::StoreError& e) {
        return failure(e.description());
    }
    return exitOk;
}

} // namespace cli
