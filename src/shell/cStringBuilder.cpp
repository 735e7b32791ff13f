/*
 * Builds text in a buffer that is kept longer than its content. Writers first call Reserve, then
 * overwrite spare characters in place and move used_ forward; readers cut the buffer at used_. The
 * buffer length stays equal to capacity_ / 2, so each replace must overwrite exactly as many
 * characters as it writes.
 */
#include "shell/cStringBuilder.h"

#include <limits>

#include "platform/AppError.h"

namespace shell {

namespace {
constexpr int kDefaultChunkBytes = 16384;

[[noreturn]] void SubscriptOutOfRange() {
    throw platform::AppError(9, "cStringBuilder", "Subscript out of range");
}
}  // namespace

cStringBuilder::cStringBuilder() : chunk_(kDefaultChunkBytes), used_(0), capacity_(0) {}

QString cStringBuilder::toString() const {
    if (used_ <= 0) return QString("");
    return buffer_.left(used_ / 2);
}

void cStringBuilder::Reserve(qint64 bytes) {
    if (bytes <= capacity_) return;
    // A chunk size of zero or less would never reach the target; grow to fit exactly then.
    const qint64 step = chunk_ > 0 ? chunk_ : 2;
    const qint64 missing = bytes - capacity_;
    // Rounds up to whole chunks: from capacity 0 with 16384-byte chunks, 20000 bytes need 2
    // chunks, giving 32768.
    const qint64 chunks = (missing + step - 1) / step;
    const qint64 grown = capacity_ + chunks * step;
    // Checked before any member changes, so a refused growth leaves the content intact.
    if (grown > std::numeric_limits<int>::max()) {
        throw platform::AppError(7, "cStringBuilder", "Out of memory");
    }
    capacity_ = static_cast<int>(grown);
    buffer_.resize(capacity_ / 2, QChar(' '));
}

void cStringBuilder::setTheString(const QString& sThis) {
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    Reserve(qint64(sThis.size()) * 2);
    buffer_.replace(0, sThis.size(), sThis);
    used_ = static_cast<int>(sThis.size() * 2);
}

void cStringBuilder::Clear() {
    buffer_ = QString("");
    used_ = 0;
    capacity_ = 0;
}

void cStringBuilder::Append(const QString& sThis) {
    const qint64 n = qint64(sThis.size()) * 2;
    if (n == 0) return;
    Reserve(used_ + n);
    buffer_.replace(used_ / 2, sThis.size(), sThis);
    used_ += static_cast<int>(n);
}

void cStringBuilder::AppendNL(const QString& sThis) {
    Append(sThis);
    Append(QStringLiteral("\r\n"));
}

void cStringBuilder::Insert(int iIndex, const QString& sThis) {
    if (iIndex < 0 || iIndex > Length()) SubscriptOutOfRange();
    const qint64 n = qint64(sThis.size()) * 2;
    if (n == 0) return;
    Reserve(used_ + n);
    // Inserting "XY" at 1 into "abcd" moves "bcd" to index 3, then fills 1 and 2, giving "aXYbcd".
    const int len = Length();
    // Shift the tail right, then copy the new text into the gap.
    buffer_.replace(iIndex + sThis.size(), len - iIndex, buffer_.mid(iIndex, len - iIndex));
    buffer_.replace(iIndex, sThis.size(), sThis);
    used_ += static_cast<int>(n);
}

void cStringBuilder::Remove(int iIndex, int lLen) {
    // The sum is taken in 64 bits so that a huge lLen cannot overflow and pass the check.
    if (iIndex < 0 || lLen < 0 || iIndex > Length() || qint64(iIndex) + lLen > Length()) {
        SubscriptOutOfRange();
    }
    if (lLen == 0) return;
    const int len = Length();
    const int tail = len - iIndex - lLen;
    buffer_.replace(iIndex, tail, buffer_.mid(iIndex + lLen, tail));
    // The freed room keeps blanks, as the spare part of the buffer always does.
    buffer_.replace(len - lLen, lLen, QString(lLen, QChar(' ')));
    used_ -= lLen * 2;
}

int cStringBuilder::Find(const QString& sToFind, int lStartIndex,
                         Qt::CaseSensitivity compare) const {
    const int len = Length();
    const int from = lStartIndex <= 0 ? 0 : lStartIndex - 1;
    // An empty search text is still found right at the end of the content, at position Length() +
    // 1.
    if (from >= len && !(sToFind.isEmpty() && from == len)) return 0;
    // The view ends at the content, so spare characters can never match.
    const QStringView content = QStringView(buffer_).left(len);
    const qsizetype at = content.indexOf(sToFind, from, compare);
    return at < 0 ? 0 : static_cast<int>(at) + 1;
}

void cStringBuilder::HeapMinimize() {
    if (chunk_ <= 0) return;
    // With 16384-byte chunks, capacity 49152 and 10000 bytes used, the loop stops at 16384,
    // leaving 6384 spare.
    if (capacity_ - used_ <= chunk_) return;
    while (capacity_ - used_ > chunk_) capacity_ -= chunk_;
    buffer_.truncate(capacity_ / 2);
}

}  // namespace shell
