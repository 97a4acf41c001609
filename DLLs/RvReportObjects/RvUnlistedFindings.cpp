/*
 * Holds findings per file, packed into one byte block for each file while there is room, and
 * merely counted by type after that. Add and Count fill an entry and the running totals together,
 * and Forget takes the entry's share out of both totals again, so these stay equal to the sums
 * over the entries. ForEach unpacks the kept findings in the order they were added. Entries are
 * keyed by the address of the file object, so the same object must be passed each time.
 */
#include "DLLs/RvReportObjects/RvUnlistedFindings.h"

namespace RvReportObjects {

namespace {

// A finding packed: its length, its type, then each argument's name and value, each text as
// UTF-8 after its length in four bytes, the lowest first. Most texts are ASCII: half the memory of
// the model's UTF-16 texts, and a file's findings in one block instead of a block for each text.
void appendLength(QByteArray& bytes, qsizetype length)
{
    const auto value = static_cast<quint32>(length);
    // A length of 300 (0x12C) becomes the bytes 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(static_cast<char>((value >> shift) & 0xff));
}

qsizetype lengthAt(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    // The cast to uchar keeps a byte of 0x80 or more from being sign-extended into the higher
    // bits.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<quint32>(static_cast<uchar>(bytes.at(at + i))) << (8 * i);
    return static_cast<qsizetype>(value);
}

void pack(QByteArray& bytes, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The length counts UTF-8 bytes, not characters: "é" is stored with length 2.
    appendLength(bytes, utf8.size());
    bytes.append(utf8);
}

void append(QByteArray& bytes, const RvFinding& finding)
{
    // Packed apart first, because the total length goes in front and is known only afterwards. A
    // type "A" without arguments takes 5 bytes here and 9 with that length.
    QByteArray one;
    pack(one, finding.type);
    for (const auto& [name, value] : finding.arguments) {
        pack(one, name);
        pack(one, value);
    }
    appendLength(bytes, one.size());
    bytes.append(one);
}

QString unpack(const QByteArray& bytes, qsizetype& at)
{
    const qsizetype length = lengthAt(bytes, at);
    const QString text = QString::fromUtf8(bytes.constData() + at + 4, length);
    at += 4 + length;
    return text;
}

/** The finding at the offset, which is moved past it. */
RvFinding unpacked(const QByteArray& bytes, qsizetype& at)
{
    // No argument count is stored, so this end is what stops the loop below. It must be taken
    // before the offset moves.
    const qsizetype end = at + 4 + lengthAt(bytes, at);
    at += 4;
    RvFinding finding;
    finding.type = unpack(bytes, at);
    while (at < end) {
        // The name is read in its own statement because the offset must pass it before the value
        // is read; the order of evaluation within one call is not fixed.
        QString name = unpack(bytes, at);
        finding.arguments.emplace_back(std::move(name), unpack(bytes, at));
    }
    return finding;
}

} // namespace

void RvUnlistedFindings::Add(const RvHTMFile& file, const RvFinding& finding)
{
    if (!HasRoom()) {
        Count(file, finding.type);
        return;
    }
    OfFile& of = m_files[&file];
    // The counts by type include kept findings as well as those only counted.
    ++of.counts[finding.type];
    append(of.packed, finding);
    ++of.kept;
    ++m_kept;
}

void RvUnlistedFindings::Count(const RvHTMFile& file, const QString& type, int findings)
{
    OfFile& of = m_files[&file];
    of.counts[type] += findings;
    of.notKept += findings;
    m_notKept += findings;
}

void RvUnlistedFindings::Forget(const RvHTMFile& file)
{
    const auto known = m_files.find(&file);
    if (known == m_files.end())
        return;
    m_kept -= known->second.kept;
    m_notKept -= known->second.notKept;
    m_files.erase(known);
}

const RvUnlistedFindings::OfFile* RvUnlistedFindings::find(const RvHTMFile& file) const
{
    const auto known = m_files.find(&file);
    return known == m_files.end() ? nullptr : &known->second;
}

void RvUnlistedFindings::ForEach(const RvHTMFile& file,
                                 const std::function<void(const RvFinding&)>& visit) const
{
    // The loop has no step of its own: unpacked moves the offset to the next finding. The visitor
    // must not forget this file, as that would destroy the entry being read.
    if (const OfFile* of = find(file))
        for (qsizetype at = 0; at < of->packed.size();)
            visit(unpacked(of->packed, at));
}

int RvUnlistedFindings::KeptOf(const RvHTMFile& file) const
{
    const OfFile* of = find(file);
    return of ? of->kept : 0;
}

int RvUnlistedFindings::NotKeptOf(const RvHTMFile& file) const
{
    const OfFile* of = find(file);
    return of ? of->notKept : 0;
}

RvFindingCounts RvUnlistedFindings::CountsOf(const RvHTMFile& file) const
{
    const OfFile* of = find(file);
    return of ? of->counts : RvFindingCounts();
}

RvFindingCounts RvUnlistedFindings::Counts() const
{
    RvFindingCounts all;
    // Summed anew on each call: two files with 2 and 3 findings of one type give 5.
    for (const auto& [file, of] : m_files)
        for (auto it = of.counts.constBegin(); it != of.counts.constEnd(); ++it)
            all[it.key()] += it.value();
    return all;
}

} // namespace RvReportObjects
