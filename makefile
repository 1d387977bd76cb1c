# A build without CMake, for OpenBench and other frameworks that run
# `make EXE=<name> CXX=<compiler>` in this directory.  It builds the Release
# engine (-O3) as $(EXE) here; `$(EXE) bench` prints the same node count as
# the CMake build.  EVALFILE is accepted and ignored: the evaluation is
# hand-written, there is no network file.  The README's CMake build stays the
# one for development and tests.
#
#   make -j EXE=zazadiziv CXX=g++      # builds ./zazadiziv
#   make clean

EXE      ?= zazadiziv
CXX      ?= g++
EVALFILE ?=
OBJDIR   := .make-obj/$(notdir $(EXE))

SOURCES  := $(wildcard src/*.cpp src/*/*.cpp)
OBJECTS  := $(SOURCES:%.cpp=$(OBJDIR)/%.o)
DEPENDS  := $(OBJECTS:.o=.d)

override CXXFLAGS += -std=c++20 -O3 -DNDEBUG -Isrc -Wall -Wextra -pthread -MMD -MP
override LDFLAGS  += -pthread

# GCC 12 at -O3 reports a false overlap inside std::string (GCC bug 105329).
ifeq ($(findstring clang,$(shell $(CXX) --version 2>/dev/null)),)
override CXXFLAGS += -Wno-restrict
endif

.PHONY: all clean
all: $(EXE)

$(EXE): $(OBJECTS)
	$(CXX) $(CXXFLAGS) -o $@ $(OBJECTS) $(LDFLAGS)

$(OBJDIR)/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(CXX) $(CXXFLAGS) -c $< -o $@

clean:
	rm -rf .make-obj

-include $(DEPENDS)
