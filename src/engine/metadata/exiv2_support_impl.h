/*
 * Mutes Exiv2, runs the callable and rethrows each failure as an EngineError that starts with the
 * caller's text.
 */
#pragma once

#include "engine/base/engine_error.h"

#include <exiv2/exiv2.hpp>
#include <new>

namespace Function {

template <typename Fn>
auto with_exiv2_errors(const QString& what, Fn&& fn) -> decltype(fn())
{
    quiet_exiv2();
    try {
        return fn();
    } catch (const EngineError&) {
        // An EngineError passes through unchanged, so its text gets no second prefix.
        throw;
    } catch (const Exiv2::AnyError& e) {
        throw EngineError(what + QStringLiteral(": ") + QString::fromStdString(e.what()));
    } catch (const std::bad_alloc&) {
        throw EngineError(what + QStringLiteral(": out of memory"));
    } catch (const std::exception& e) {
        throw EngineError(what + QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
}

} // namespace Function
