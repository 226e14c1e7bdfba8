#include "host_check/port_checks.h"

#include "host_check/receive_buffer_limit.h"

namespace ostrell::platform {

PortBindCheck CheckUdpPortBind(std::uint16_t port)
{
    UdpSocket socket;
    PortBindCheck check;
    check.bound = socket.Open() && socket.SetReuseAddress(true) && socket.Bind(0, port);
    if (!check.bound) {
        check.errorKind = socket.LastErrorKind();
        check.errorText = socket.LastErrorText();
    }
    return check;
}

ReceiveBufferCheck CheckReceiveBuffer(int requested)
{
    ReceiveBufferCheck check;
    check.requested = requested;
    UdpSocket socket;
    if (socket.Open()) {
        socket.SetReceiveBufferSize(requested);
        check.granted = socket.ReceiveBufferSize();
    }
    const ReceiveBufferLimit limit = SystemReceiveBufferLimit();
    check.limitSetting = limit.setting;
    check.limit = limit.value;
    return check;
}

} // namespace ostrell::platform
