# Qt sources of this subsystem: target_sources(ostrell_gui PRIVATE ...)
