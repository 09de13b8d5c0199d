#pragma once
// Makes file modes bind this thread while the object lives. Tests run as
// root on CI, and root reads a file of mode 0200 all the same; dropping the
// two capabilities that override modes makes an unreadable file unreadable.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zumbly::testing {

class NoReadOverride {
public:
    NoReadOverride()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        ::syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &header_, reduced);
    }
    ~NoReadOverride() { ::syscall(SYS_capset, &header_, saved_); }
    NoReadOverride(const NoReadOverride&) = delete;
    NoReadOverride& operator=(const NoReadOverride&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
};

} // namespace zumbly::testing
