#pragma once
// A growable text buffer: appends go into spare room that grows in whole chunks, so a long text
// built from many small pieces is not copied at every append. Sizes are kept in bytes (two per
// UTF-16 code unit) as the class has always counted them; the properties report characters.
#include <QString>

namespace shell {

class cStringBuilder {
  public:
    cStringBuilder();

    int Length() const { return used_ / 2; }
    int Capacity() const { return capacity_ / 2; }
    int ChunkSize() const { return chunk_ / 2; }
    void setChunkSize(int iChunkSize) { chunk_ = iChunkSize * 2; }

    // The content; "" when nothing is in use.
    QString toString() const;
    // Replaces the content.
    void setTheString(const QString& sThis);

    void Clear();
    void Append(const QString& sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    void AppendNL(const QString& sThis);

    // Inserts before the 0-based index; error 9 when the index lies beyond the content.
    void Insert(int iIndex, const QString& sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    // Removes lLen characters from the 0-based index; error 9 when that runs past the content.
    void Remove(int iIndex, int lLen);

    // 1-based position of sToFind in the content at or after lStartIndex (1-based; 0 or less
    // searches from the start); 0 when there is no match inside the content.
    int Find(const QString& sToFind, int lStartIndex = 0,
             Qt::CaseSensitivity compare = Qt::CaseSensitive) const;

    // Gives back spare room beyond one chunk.
    void HeapMinimize();

  private:
    // Grows the capacity by whole chunks until `bytes` fit.
    void Reserve(qint64 bytes);

    QString buffer_;
    int chunk_;
    int used_;
    int capacity_;
};

}  // namespace shell
