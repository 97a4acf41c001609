#include "DLLs/RvReportObjects/RvUnlistedFindings.h"

#include <QtEndian>

namespace RvReportObjects {

namespace {

// A finding packed: its type, then each argument's name and value, each text as UTF-8 after its
// length in four bytes. Most texts are ASCII: half the memory of the model's UTF-16 texts, in
// one block instead of one per text.
void pack(QByteArray& bytes, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    char length[4];
    qToLittleEndian(static_cast<quint32>(utf8.size()), length);
    bytes.append(length, 4);
    bytes.append(utf8);
}

QByteArray packed(const RvFinding& finding)
{
    QByteArray bytes;
    pack(bytes, finding.type);
    for (const auto& [name, value] : finding.arguments) {
        pack(bytes, name);
        pack(bytes, value);
    }
    bytes.squeeze();
    return bytes;
}

QString unpack(const QByteArray& bytes, qsizetype& at)
{
    const auto length = static_cast<qsizetype>(qFromLittleEndian<quint32>(bytes.constData() + at));
    const QString text = QString::fromUtf8(bytes.constData() + at + 4, length);
    at += 4 + length;
    return text;
}

RvFinding unpacked(const QByteArray& bytes)
{
    RvFinding finding;
    qsizetype at = 0;
    finding.type = unpack(bytes, at);
    while (at < bytes.size()) {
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
    ++of.counts[finding.type];
    of.packed.push_back(packed(finding));
    ++m_kept;
}

void RvUnlistedFindings::Count(const RvHTMFile& file, const QString& type)
{
    OfFile& of = m_files[&file];
    ++of.counts[type];
    ++of.notKept;
    ++m_notKept;
}

void RvUnlistedFindings::Forget(const RvHTMFile& file)
{
    const auto known = m_files.find(&file);
    if (known == m_files.end())
        return;
    m_kept -= static_cast<int>(known->second.packed.size());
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
    if (const OfFile* of = find(file))
        for (const QByteArray& bytes : of->packed)
            visit(unpacked(bytes));
}

int RvUnlistedFindings::KeptOf(const RvHTMFile& file) const
{
    const OfFile* of = find(file);
    return of ? static_cast<int>(of->packed.size()) : 0;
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
    for (const auto& [file, of] : m_files)
        for (auto it = of.counts.constBegin(); it != of.counts.constEnd(); ++it)
            all[it.key()] += it.value();
    return all;
}

} // namespace RvReportObjects
