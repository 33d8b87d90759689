// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resample.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <numbers>
#include <span>
#include <vector>

// Separable Lanczos-3 in two passes, one axis each, on premultiplied pixels as floats: each
// target pixel centre maps into the source, the kernel widens by the scale when shrinking so that
// it also low-passes, the weights are normalised, and edge pixels repeat. The pass order is the
// cheaper one for the sizes at hand. Neither order keeps a whole intermediate picture: rows go
// through a few rows of working memory and straight into the result. Plain loops, laid out so
// that compilers turn a pixel's four channels into one vector operation on their own; all on the
// calling thread.
namespace nivra {
namespace {

constexpr int channels = 4; // the bytes of one ARGB32 pixel, in memory order
constexpr int alpha_byte = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 3 : 0;

double lanczos3(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    if (std::abs(x) >= 3.0) {
        return 0.0;
    }
    const double pi_x = std::numbers::pi * x;
    return 3.0 * std::sin(pi_x) * std::sin(pi_x / 3.0) / (pi_x * pi_x);
}

// The kernel sampled 1024 times a unit and read between samples by linear interpolation, which is
// within 1e-6 of it: a picture shrunk a thousand times over has thousands of taps a pixel, and
// two sines and a division each would take most of the time.
class lanczos3_table {
public:
    static constexpr int per_unit = 1024;

    lanczos3_table() {
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            samples_[i] = lanczos3(double(i) / per_unit);
        }
    }

    double operator()(double x) const {
        const double at = std::abs(x) * per_unit;
        if (at >= 3 * per_unit) {
            return 0.0;
        }
        const auto i = std::size_t(at);
        return samples_[i] + (at - double(i)) * (samples_[i + 1] - samples_[i]);
    }

private:
    std::array<double, 3 * per_unit + 1> samples_;
};

// How one axis maps `source` pixels to `target` ones. Every target index takes `taps` weights for
// the source pixels from first(index) on; the weights of pixels past an edge go to the edge pixel
// itself, so each run lies inside the picture.
class axis_filter {
public:
    axis_filter(int source, int target)
        : source_(source), scale_(double(source) / target), widen_(std::max(1.0, scale_)),
          same_size_(source == target),
          taps_(same_size_ ? 1 : std::min(source, int(std::ceil(6.0 * widen_)))) {}

    int taps() const { return taps_; }

    // The first source index of `index`, and its weights written to `weights` (taps() of them).
    int weights(int index, std::span<float> weights) const {
        std::fill(weights.begin(), weights.end(), 0.0f);
        if (same_size_) { // the kernel is zero at every other whole-pixel offset
            weights[0] = 1.0f;
            return index;
        }
        const double centre = (index + 0.5) * scale_;
        // The source pixels whose centres lie strictly within the kernel's reach.
        const int low = int(std::floor(centre - 0.5 - 3.0 * widen_)) + 1;
        const int high = int(std::ceil(centre - 0.5 + 3.0 * widen_)) - 1;
        const int first = std::min(std::max(low, 0), source_ - taps_);
        static const lanczos3_table kernel;
        double total = 0.0;
        double x = (low + 0.5 - centre) / widen_;
        for (int i = low; i <= high; ++i, x += 1.0 / widen_) {
            const double w = kernel(x);
            weights[std::size_t(std::clamp(i, 0, source_ - 1) - first)] += float(w);
            total += w;
        }
        // The kernel sampled over its whole reach, a source pixel apart, sums to about its width
        // (never below 0.99 of it): the total is never near zero.
        const double share = 1.0 / total; // one division, not one for each of thousands of taps
        for (float& w : weights) {
            w = float(w * share);
        }
        return first;
    }

private:
    int source_;
    double scale_;
    double widen_;
    bool same_size_;
    int taps_;
};

// The weights of one axis for every target index at once, for the axis used on every row. Where
// they are few, as for the logo's own sizes, each is held once for each channel, so that a tap is
// one multiply and add of two runs of four floats side by side, which compilers make a single
// vector operation of, with no shuffling. A picture shrunk from a million columns has millions
// of weights: those are held once each, and each is spread over the four channels as it is used.
struct axis_table {
    static constexpr std::size_t repeated_bytes_at_most = 1 << 20;

    axis_table(const axis_filter& filter, int target)
        : taps(filter.taps()),
          repeat(std::size_t(target) * std::size_t(taps) * channels * sizeof(float) <=
                         repeated_bytes_at_most
                     ? channels
                     : 1) {
        const auto length = std::size_t(taps);
        first.resize(std::size_t(target));
        weights.resize(std::size_t(target) * length * repeat);
        std::vector<float> one(length);
        for (int i = 0; i < target; ++i) {
            first[std::size_t(i)] = filter.weights(i, one);
            float* to = weights.data() + std::size_t(i) * length * repeat;
            for (const float w : one) {
                to = std::fill_n(to, repeat, w);
            }
        }
    }
    int taps;
    std::size_t repeat; // channels, or 1
    std::vector<int> first;
    std::vector<float> weights; // taps x repeat for each target index
};

// One row along the table's axis, its weights held `repeat` times each: `in` holds the source
// pixels, `out` gets the target ones. The even and the odd taps go into two sums that do not wait
// on each other.
template <std::size_t repeat, typename T>
void filter_row_with(const T* in, const axis_table& axis, float* out) {
    const auto taps = std::size_t(axis.taps);
    const float* w = axis.weights.data();
    // The weight of tap t for channel c.
    const auto weight = [&w](std::size_t t, std::size_t c) {
        return w[t * repeat + (repeat == 1 ? 0 : c)];
    };
    for (const int first : axis.first) {
        const T* a = in + std::size_t(first) * channels;
        float even[channels] = {}, odd[channels] = {};
        std::size_t t = 0;
        for (; t + 2 <= taps; t += 2) {
            for (std::size_t c = 0; c < channels; ++c) {
                even[c] += weight(t, c) * float(a[t * channels + c]);
                odd[c] += weight(t + 1, c) * float(a[(t + 1) * channels + c]);
            }
        }
        if (t < taps) {
            for (std::size_t c = 0; c < channels; ++c) {
                even[c] += weight(t, c) * float(a[t * channels + c]);
            }
        }
        for (std::size_t c = 0; c < channels; ++c) {
            out[c] = even[c] + odd[c];
        }
        out += channels;
        w += taps * repeat;
    }
}

template <typename T> void filter_row(const T* in, const axis_table& axis, float* out) {
    if (axis.repeat == channels) {
        filter_row_with<channels>(in, axis, out);
    } else {
        filter_row_with<1>(in, axis, out);
    }
}

// The weighted sum of whole rows, across the other axis. A picture one pixel wide is summed in
// registers: its thousands of one-pixel rows would each cost a loop of their own.
template <typename T, typename RowAt>
void sum_rows(std::span<const float> weights, int first, RowAt row_at, std::span<float> out) {
    if (out.size() == channels) {
        float sum[channels] = {};
        for (std::size_t t = 0; t < weights.size(); ++t) {
            const T* pixel = row_at(first + int(t));
            for (std::size_t c = 0; c < channels; ++c) {
                sum[c] += weights[t] * float(pixel[c]);
            }
        }
        std::copy_n(sum, channels, out.data());
        return;
    }
    // Four rows a time into the sum, which then goes through the cache a quarter as often.
    std::fill(out.begin(), out.end(), 0.0f);
    std::size_t t = 0;
    for (; t + 4 <= weights.size(); t += 4) {
        const T* a = row_at(first + int(t));
        const T* b = row_at(first + int(t) + 1);
        const T* c = row_at(first + int(t) + 2);
        const T* d = row_at(first + int(t) + 3);
        const float wa = weights[t], wb = weights[t + 1], wc = weights[t + 2], wd = weights[t + 3];
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += wa * float(a[i]) + wb * float(b[i]) + wc * float(c[i]) + wd * float(d[i]);
        }
    }
    for (; t < weights.size(); ++t) {
        const float w = weights[t];
        const T* row = row_at(first + int(t));
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += w * float(row[i]);
        }
    }
}

// Rounds into bytes. Lanczos overshoots beside a hard edge, so a colour can come out above its
// alpha: no valid premultiplied pixel, and specks where it is drawn. It is held to the alpha,
// and the alpha to 0..255, so that every conversion to a byte is in range.
void store_row(std::span<const float> row, uchar* out) {
    for (std::size_t p = 0; p < row.size(); p += channels) {
        const float alpha = std::min(255.0f, std::max(0.0f, row[p + alpha_byte]));
        for (std::size_t c = 0; c < channels; ++c) {
            out[p + c] = uchar(std::min(alpha, std::max(0.0f, row[p + c])) + 0.5f);
        }
    }
}

// The pixels of a picture as the passes read and write them.
template <typename Byte> struct picture_rows {
    Byte* bits;
    qsizetype stride;
    int width;
    int height;
    Byte* row(int y) const { return bits + y * stride; }
};

// Down the columns first, one target row at a time: the source rows it needs summed into one
// row of floats, then that row filtered across.
void down_then_across(picture_rows<const uchar> source, const axis_table& across,
                      const axis_filter& down, picture_rows<uchar> target) {
    std::vector<float> weights(std::size_t(down.taps()));
    std::vector<float> columns(std::size_t(source.width) * channels);
    std::vector<float> row(std::size_t(target.width) * channels);
    const auto source_row = [source](int y) { return source.row(y); };
    for (int y = 0; y < target.height; ++y) {
        const int first = down.weights(y, weights);
        sum_rows<uchar>(weights, first, source_row, columns);
        filter_row(columns.data(), across, row.data());
        store_row(row, target.row(y));
    }
}

// Across the rows first: each source row is filtered once into a ring that holds the rows one
// target row needs, and the ring's rows are then summed down.
void across_then_down(picture_rows<const uchar> source, const axis_table& across,
                      const axis_filter& down, picture_rows<uchar> target) {
    const std::size_t ring_rows = std::size_t(down.taps());
    const std::size_t row_length = std::size_t(target.width) * channels;
    std::vector<float> ring(ring_rows * row_length);
    std::vector<float> weights(ring_rows);
    std::vector<float> row(row_length);
    const auto ring_row = [&](int y) {
        return ring.data() + std::size_t(y) % ring_rows * row_length;
    };
    int next = 0; // the next source row to filter
    for (int y = 0; y < target.height; ++y) {
        const int first = down.weights(y, weights);
        for (next = std::max(next, first); next < first + down.taps(); ++next) {
            filter_row(source.row(next), across, ring_row(next));
        }
        sum_rows<float>(weights, first, ring_row, row);
        store_row(row, target.row(y));
    }
}

// Fills `target` from `image`, an opaque or premultiplied picture, in the cheaper pass order.
void resample_into(const QImage& image, QImage& target) {
    const axis_filter across_filter(image.width(), target.width());
    const axis_filter down(image.height(), target.height());
    const auto work = [](qint64 rows, qint64 pixels, qint64 taps) { return rows * pixels * taps; };
    const qint64 down_first = work(target.height(), image.width(), down.taps()) +
                              work(target.height(), target.width(), across_filter.taps());
    const qint64 across_first = work(image.height(), target.width(), across_filter.taps()) +
                                work(target.height(), target.width(), down.taps());
    const axis_table across(across_filter, target.width());
    const picture_rows<const uchar> from{image.constBits(), image.bytesPerLine(), image.width(),
                                         image.height()};
    const picture_rows<uchar> to{target.bits(), target.bytesPerLine(), target.width(),
                                 target.height()};
    if (down_first <= across_first) {
        down_then_across(from, across, down, to);
    } else {
        across_then_down(from, across, down, to);
    }
}

} // namespace

QImage resample_lanczos(QImage image, QSize size) {
    if (image.isNull() || size.isEmpty()) {
        return {};
    }
    // Opaque RGB32 already holds premultiplied pixels: its alpha byte is always 0xff.
    if (image.format() != QImage::Format_RGB32) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    }
    if (image.size() == size) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied); // the same bytes, relabelled
        return image;
    }
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || target.isNull()) {
        return {};
    }
    try {
        resample_into(image, target);
    } catch (const std::bad_alloc&) { // the working rows, for a picture of a million columns
        return {};
    }
    return target;
}

} // namespace nivra
