/*
 * Initializes libgsf once per process and sends its GLib log messages, from its own domains and
 * from none, to the debug output as "domain level: message". Warnings, critical messages and
 * errors are also counted per thread, together with the last such text, which ThreadGsfComplaints
 * exposes to the calling thread.
 */
#include "platform/gsf_setup.h"

#include <gsf/gsf-utils.h>

#include <initializer_list>
#include <mutex>
#include <string>

#include "mervane/platform/debug_output.h"

namespace mervane {

namespace {

// Tests from the most severe bit down, so a level with several bits set is named by the worst of
// them.
const char* LevelName(GLogLevelFlags level)
{
    if (level & G_LOG_LEVEL_ERROR)
        return "error";
    if (level & G_LOG_LEVEL_CRITICAL)
        return "critical";
    if (level & G_LOG_LEVEL_WARNING)
        return "warning";
    if (level & G_LOG_LEVEL_MESSAGE)
        return "message";
    if (level & G_LOG_LEVEL_INFO)
        return "info";
    return "debug";
}

// Per thread, so one thread's count never takes in what libgsf said on another.
thread_local GsfComplaints t_complaints;

void ToDebugOutput(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer)
{
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
        ++t_complaints.count;
        t_complaints.last = message ? message : "";
    }
    std::string text = domain ? domain : "libgsf";
    text += ' ';
    text += LevelName(level);
    text += ": ";
    text += message ? message : "";
    DebugOutput(text);
}

}  // namespace

const GsfComplaints& ThreadGsfComplaints() { return t_complaints; }

void EnsureGsf()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // The fatal and recursion flags are added so that messages carrying them still match these
        // handlers.
        const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:open_pkg", "libgsf:tar", "libgsf:zip"})
            g_log_set_handler(domain, levels, ToDebugOutput, nullptr);
        // Parts of libgsf log without a domain of their own.
        g_log_set_handler(nullptr, levels, ToDebugOutput, nullptr);
    });
}

}  // namespace mervane
