set(NORI_COMMON_SOURCES CommonFunction.cpp)
set(NORI_COMMON_HEADERS CommonFunction.h)
