# GUI-free sources of this subsystem: target_sources(ostrell_core PRIVATE ...)
