/*
 * Checks a binary Qt resource buffer with bounds checks only, never decoding anything.
 * CheckRccData builds a Walker over the buffer and runs it once. Run reads and checks the
 * big-endian header, then does a depth-first walk of the node table from the root. It checks each
 * node's name with CheckName, queues each directory's children, and checks each file's data record
 * with CheckData. The first failure stops the walk and leaves its message in *error.
 */
#include "resources/RccCheck.h"

#include <QtEndian>
#include <vector>

namespace svt {
namespace {

// Bits of a node's 16-bit flags word, read through Flags().
constexpr quint16 kCompressedZlib = 0x01;
constexpr quint16 kDirectory = 0x02;
constexpr quint16 kCompressedZstd = 0x04;
// Largest uncompressed entry a language module may declare (the biggest skin
// image is a few hundred kilobytes).
constexpr quint32 kMaxUncompressed = 64u << 20;

// Keeps a reference to the buffer, so the buffer must outlive the Walker; Fail writes through
// error_, so it must not be null.
class Walker {
  public:
    Walker(const QByteArray& rcc, QString* error) : b_(rcc), error_(error) {}

    bool Run() {
        // The fixed header is 20 bytes: the magic, then four big-endian 32-bit words for the
        // version and the tree, data and name offsets.
        if (b_.size() < 20 || !b_.startsWith("qres")) return Fail("not a Qt resource file");
        const quint32 version = U32(4);
        tree_ = U32(8);
        data_ = U32(12);
        names_ = U32(16);
        if (version < 1 || version > 3) return Fail("unsupported resource format version");
        // Version 3 carries a further header word at offset 20, and the zlib bit is the only one
        // it may set.
        if (version >= 3 && (b_.size() < 24 || (U32(20) & ~quint32(kCompressedZlib))))
            return Fail("unsupported compression in the file header");
        nodeSize_ = version >= 2 ? 22 : 14;
        if (tree_ >= Size() || data_ >= Size() || names_ >= Size())
            return Fail("header offsets outside the file");
        // Every byte from tree_ to the end counts as node space, giving an upper bound on node
        // indexes. For example, a 1000-byte file with tree_ 780 and 22-byte nodes gives 220 / 22 =
        // 10 nodes.
        nodeCount_ = (Size() - tree_) / nodeSize_;
        if (nodeCount_ == 0) return Fail("empty resource tree");
        if (!(Flags(0) & kDirectory)) return Fail("root is not a directory");

        // Every node is reached at most once, so the walk ends on any input.
        std::vector<bool> seen(nodeCount_, false);
        // An explicit stack keeps deep trees off the call stack.
        std::vector<quint64> pending{0};
        seen[0] = true;
        while (!pending.empty()) {
            const quint64 node = pending.back();
            pending.pop_back();
            if (!CheckName(node)) return false;
            const quint64 at = tree_ + node * nodeSize_;
            if (Flags(node) & kDirectory) {
                const quint64 count = U32(at + 6), first = U32(at + 10);
                // The sum is taken in 64 bits, so it cannot wrap. For example, with first 8, count
                // 3 and 10 nodes, 11 > 10 fails.
                if (first + count > nodeCount_) return Fail("directory children outside the tree");
                for (quint64 child = first; child < first + count; ++child) {
                    // This also refuses a node claimed by two directories, not only a true cycle.
                    if (seen[child]) return Fail("resource tree has a loop");
                    seen[child] = true;
                    pending.push_back(child);
                }
            } else if (!CheckData(node, U32(at + 10))) {
                return false;
            }
        }
        return true;
    }

  private:
    quint64 Size() const { return quint64(b_.size()); }
    quint32 U32(quint64 at) const { return qFromBigEndian<quint32>(b_.constData() + at); }
    quint16 U16(quint64 at) const { return qFromBigEndian<quint16>(b_.constData() + at); }
    quint16 Flags(quint64 node) const { return U16(tree_ + node * nodeSize_ + 4); }
    bool Fail(const QString& what) {
        *error_ = what;
        return false;
    }

    bool CheckName(quint64 node) {
        // A name record is a 16-bit length, four more bytes, then that many UTF-16 units, so its
        // end is at + 6 + 2 × length.
        const quint64 at = names_ + quint64(U32(tree_ + node * nodeSize_));
        if (at + 6 > Size() || at + 6 + 2 * quint64(U16(at)) > Size())
            return Fail("entry name outside the file");
        if (node == 0) return true;  // the root's name is never used
        // An empty, "." or ".." name or one with a slash would make a path
        // that points back into the tree, and listing it would never end.
        QString name;
        // Each UTF-16 unit is taken alone, which is enough for comparing against ".", ".." and
        // '/'.
        for (quint64 i = 0; i < U16(at); ++i) name.append(QChar(U16(at + 6 + 2 * i)));
        if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
            return Fail("entry with an unusable name");
        return true;
    }

    bool CheckData(quint64 node, quint32 offset) {
        const quint16 flags = Flags(node);
        if (flags & kCompressedZstd) return Fail("zstd-compressed entries are not accepted");
        // A data record is a 32-bit length followed by that many bytes. Both the length word and
        // the bytes must fit in the file.
        const quint64 at = data_ + quint64(offset);
        if (at + 4 > Size()) return Fail("entry data outside the file");
        const quint64 length = U32(at);
        if (at + 4 + length > Size()) return Fail("entry data runs past the end of the file");
        if (flags & kCompressedZlib) {
            if (length < 4) return Fail("compressed entry too short");
            // In a zlib entry, the payload's first four bytes hold the size it declares once
            // uncompressed.
            if (U32(at + 4) > kMaxUncompressed)
                return Fail("compressed entry declares an implausible size");
        }
        return true;
    }

    const QByteArray& b_;
    QString* error_;
    quint64 tree_ = 0, data_ = 0, names_ = 0, nodeSize_ = 0, nodeCount_ = 0;
};

}  // namespace

bool CheckRccData(const QByteArray& rcc, QString* error) {
    return Walker(rcc, error).Run();
}

}  // namespace svt
