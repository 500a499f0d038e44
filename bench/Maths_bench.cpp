/*
 * Times matrix multiplication by two routes, matrix inversion, quaternion interpolation,
 * rebuilding a quaternion from its axes, and a sine and cosine pair. Inputs are prepared before
 * each timed loop, and results pass through DoNotOptimize so the compiler can't drop the work. The
 * two multiply benchmarks take the same pair of sample matrices, so their times compare directly.
 * The interpolation and sine loops step their argument on every iteration instead of repeating one
 * value.
 */
#include "engine/core/Maths.h"

#include <benchmark/benchmark.h>

namespace {

Matrix4x4 SampleMatrix(float seed)
{
    Matrix4x4 m = Matrix4x4::FromAxisAngle(Vector3{1.0f, seed, -0.5f}.Normalized(), 0.3f + seed);
    // The scales differ per axis but none is zero, so the matrix stays invertible for the inverse
    // benchmark.
    m.ScaleColumns({1.5f, 0.75f, 2.0f});
    m.SetTranslation({seed, 2.0f, -3.0f});
    return m;
}

void BM_MatrixMultiply(benchmark::State& state)
{
    Matrix4x4 a = SampleMatrix(0.2f);
    const Matrix4x4 b = SampleMatrix(0.7f);
    for (auto _ : state) {
        Matrix4x4 out;
        MultiplyMatrix4x4(a, b, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixMultiplyPacked(benchmark::State& state)
{
    const Matrix4x4 a = SampleMatrix(0.2f);
    const Matrix4x4 b = SampleMatrix(0.7f);
    for (auto _ : state) {
        Matrix4x4 out;
        Matrix4x4::MultiplyPacked(out, a, b);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MatrixMultiplyPacked);

void BM_MatrixInverse(benchmark::State& state)
{
    const Matrix4x4 a = SampleMatrix(0.4f);
    for (auto _ : state) {
        Matrix4x4 out;
        bool ok = InvertMatrix4x4(a, out);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_MatrixInverse);

void BM_QuaternionSlerp(benchmark::State& state)
{
    const Quaternion from = Quaternion::FromEuler(0.1f, 0.5f, -0.2f);
    const Quaternion to = Quaternion::FromEuler(1.2f, -0.4f, 0.9f);
    float t = 0.0f;
    for (auto _ : state) {
        Quaternion q = Quaternion::Slerp(from, to, t);
        benchmark::DoNotOptimize(q);
        // The test comes before the addition, so t may pass 1 by less than one step before it
        // returns to 0.
        t = t < 1.0f ? t + 0.001f : 0.0f;
    }
}
BENCHMARK(BM_QuaternionSlerp);

void BM_QuaternionFromAxes(benchmark::State& state)
{
    const Quaternion q = Quaternion::FromEuler(0.7f, 2.5f, -0.3f);
    // The axes are taken once, outside the loop, so only the conversion back is timed.
    const Vector3 r = q.RightAxis(), u = q.UpAxis(), f = q.ForwardAxis();
    for (auto _ : state) {
        Quaternion out = QuaternionFromAxes(r, u, f);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_QuaternionFromAxes);

void BM_ScalarSinCos(benchmark::State& state)
{
    float angle = -10.0f;
    for (auto _ : state) {
        float s, c;
        ScalarSinCos(angle, s, c);
        benchmark::DoNotOptimize(s);
        benchmark::DoNotOptimize(c);
        // Sweeps from -10 to about 10 in some 2,000 steps, then starts again, covering both signs.
        angle = angle < 10.0f ? angle + 0.01f : -10.0f;
    }
}
BENCHMARK(BM_ScalarSinCos);

}  // namespace
