#!/usr/bin/env python3
"""Every command the README and docs/*.md give a reader is exercised.

A command is a line of a fenced block marked `sh`, or a `make TARGET` named anywhere in the text.
Each is either run here, in a scratch folder, against the build (the cheap ones: a tool, the
program with no display, a compile), or named in EXERCISED with the test or CI script that runs
it, and that script must still hold the words that run it. A command in neither is an error, so
a command added to the docs without a test fails here; so does a `make` target that does not
exist (`make -n` is asked for each).

  commands.py SOURCE_DIR BUILD_DIR
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

source, build = (os.path.abspath(p) for p in sys.argv[1:3])

# Commands a test or CI runs elsewhere: the file that runs it, and words of that file that show
# it does. The long ones (a whole build, the packages, a browser) run in their own stage of
# `make test` (scripts/test-all.sh) rather than here.
EXERCISED = {
    'make run': ('tests/e2e/terminal_first_screen.sh', 'term_start'),
    'make test': ('.ci/run', 'make test'),
    'make fuzz': ('scripts/test-all.sh', 'FUZZ_SECONDS'),
    'make bench': ('bench/CMakeLists.txt', 'bench_summary.sh'),
    'make screenshots': ('tests/docs/pictures.sh', 'expected'),
    'make deb': ('tests/e2e/package_deb.sh', 'build-deb.sh'),
    'make install': ('tests/shipping/consumer.sh', 'cmake --install'),
    'make clean': ('tests/docs/commands.py', "'make clean'"),
    'make web': ('tests/web/run.sh', 'scripts/build-web.sh'),
    'make web-serve': ('tests/web/run.sh', 'scripts/build-web.sh'),
    'make windows': ('scripts/test-all.sh', 'scripts/test-windows.sh'),
    'make windows-package': ('tests/windows/package_consumer.sh', 'build-windows-zip.sh'),
    'cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake':
        ('scripts/test-windows.sh', '-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake'),
    'cmake --build build-windows -j 4': ('scripts/test-windows.sh', 'cmake --build "$dir"'),
    'PKG_CONFIG_PATH=$PWD/glifoza-1.0.0-win64/lib/pkgconfig x86_64-w64-mingw32-gcc hello.c $(pkg-config --cflags --libs glifoza) -o hello.exe':
        ('tests/windows/package_consumer.sh', 'export PKG_CONFIG_PATH=$root/lib/pkgconfig'),
    'cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE=glifoza-1.0.0-win64/lib/cmake/glifoza/mingw-w64.cmake -DCMAKE_PREFIX_PATH=$PWD/glifoza-1.0.0-win64':
        ('tests/windows/package_consumer.sh', 'lib/cmake/glifoza/mingw-w64.cmake'),
    'make fonts-install': ('tests/docs/commands.py', '--component fonts'),
    'cmake -S . -B build -DBUILD_TESTING=OFF && cmake --build build -j':
        ('tests/shipping/consumer.sh', 'cmake -S'),
    'build/glifoza': ('tests/e2e/terminal_first_screen.sh', 'term_start'),
    'cmake --build build --target glyph_sheets': ('tests/docs/pictures.sh', '"$sheet" "set$set"'),
    'xterm -fa \'Glifoza:pixelsize=16\'': ('tests/e2e/fonts_xterm.sh', '-fa'),
    'fc-match Glifoza:pixelsize=16:bold': ('tests/e2e/package_deb.sh', "'Glifoza:pixelsize=16:bold'"),
    'PICTURE=docs/xterm-glifoza-8x16.png PICTURE_FA=docs/xterm-glifoza-8x16-fontconfig.png bash tests/e2e/fonts_xterm.sh build/glifoza':
        ('tests/e2e/fonts_xterm.sh', 'PICTURE_FA'),
    'PICTURES=docs bash tests/fonts/fonts_pango.sh build/tools/font_export build/fonts':
        ('tests/fonts/fonts_pango.sh', 'PICTURES'),
    'cc prog.c $(pkg-config --cflags --libs glifoza)':
        ('tests/shipping/consumer.sh', 'pkg-config --cflags --libs glifoza'),
    'cc -static prog.c $(pkg-config --static --cflags --libs glifoza)':
        ('tests/shipping/consumer.sh', 'pkg-config --static'),
    'bash tests/shipping/abi_check.sh --update build/libglifoza.so.1 include/glifoza abi':
        ('tests/shipping/abi_selftest.sh', '--update'),
    'cc hello.c $(pkg-config --cflags --libs glifoza)':
        ('tests/shipping/consumer.sh', 'pkg-config --cflags --libs glifoza'),
}

failures = []


def fail(message):
    failures.append(message)
    print('FAIL ' + message)


def documents():
    names = ['README.md'] + sorted('docs/' + n for n in os.listdir(os.path.join(source, 'docs'))
                                   if n.endswith('.md'))
    for name in names:
        with open(os.path.join(source, name), encoding='utf-8') as f:
            yield name, f.read()


def commands(text):
    """The lines of the `sh` blocks (their comments cut), and every `make TARGET` of the text."""
    found = []
    for block in re.finditer(r'^( *)```sh\n(.*?)^\1```', text, re.S | re.M):
        # A line ending in a backslash goes on in the next.
        for line in re.sub(r'\s*\\\n\s*', ' ', block.group(2)).splitlines():
            line = re.sub(r'\s+#.*$', '', line.strip())
            if line:
                found.append(line)
    for target in re.findall(r'`make ([a-z][a-z-]*)`', text):
        found.append('make ' + target)
    return found


scratch = tempfile.mkdtemp(prefix='glifoza-docs-')
for folder in ('include', 'docs', 'tools', 'examples'):
    os.symlink(os.path.join(source, folder), os.path.join(scratch, folder))
os.symlink(build, os.path.join(scratch, 'build'))
environment = dict(os.environ, PATH=build + os.pathsep + os.environ.get('PATH', ''))
environment.pop('DISPLAY', None)
environment.pop('WAYLAND_DISPLAY', None)


def run(command, check=None, stdin=subprocess.DEVNULL):
    """Runs the command in the scratch folder, the build's glifoza first on PATH."""
    done = subprocess.run(['bash', '-c', command], cwd=scratch, env=environment, stdin=stdin,
                          capture_output=True, timeout=120)
    if done.returncode != 0:
        fail(f'{command}: status {done.returncode}: {done.stderr.decode(errors="replace")[-400:]}')
        return None
    if check and not check(done.stdout):
        fail(f'{command}: unexpected output {done.stdout[:200]!r}')
    return done.stdout


def have_fonts():
    return os.path.exists(os.path.join(build, 'fonts', 'glifoza-8x16.bdf'))


def ran_hello(command, text):
    # The C program the page shows, compiled as the page says and run on a headless screen.
    program = re.search(r'```c\n(.*?)```', text, re.S).group(1)
    with open(os.path.join(scratch, 'hello.c'), 'w', encoding='utf-8') as f:
        f.write(program)
    run(command)
    environment['GLIFOZA_BACKEND'] = 'headless'
    done = subprocess.run([os.path.join(scratch, 'hello')], cwd=scratch, env=environment,
                          capture_output=True, timeout=60)
    del environment['GLIFOZA_BACKEND']
    # A headless screen has no key to wait for: the wait says so, and the program still ends.
    if done.returncode != 0:
        fail(f'{command}: the program it made ended with {done.returncode}')


def ran_fonts_install(command, text):
    # What the target runs, into a staging root instead of the system. The install leaves its
    # manifest and the staging root's name in the build folder for `make uninstall`: both are
    # put back as they were afterwards, so that an install of the person's own is still the one
    # `make uninstall` takes back.
    if not have_fonts():
        print(f'skip {command}: the build has no fonts (their tools are not installed)')
        return
    kept = {}
    for name in ('install_manifest_fonts.txt', 'install_destdir.txt'):
        path = os.path.join(build, name)
        kept[path] = open(path, 'rb').read() if os.path.exists(path) else None
    try:
        staged_install(command)
    finally:
        for path, content in kept.items():
            if content is None:
                if os.path.exists(path):
                    os.remove(path)
            else:
                with open(path, 'wb') as f:
                    f.write(content)


def staged_install(command):
    root = os.path.join(scratch, 'root')
    done = subprocess.run(['cmake', '--install', build, '--component', 'fonts'],
                          env=dict(environment, DESTDIR=root), capture_output=True, timeout=120)
    if done.returncode != 0:
        fail(f'{command}: cmake --install --component fonts: {done.stderr.decode()[-400:]}')
        return
    installed = [os.path.join(d, n) for d, _, names in os.walk(root) for n in names]
    for want in ('glifoza-8x16.psf.gz', 'glifoza-8x16.pcf.gz', 'glifoza-8x16.otb'):
        if not any(p.endswith('/' + want) for p in installed):
            fail(f'{command}: no {want} installed')
    if any('/bin/' in p or '/lib' in p for p in installed):
        fail(f'{command}: installs more than the fonts: {installed}')
    # make uninstall takes back what the manifest lists, from the staging root it names: here
    # from a folder holding this install's manifest alone, so that nothing the build installed
    # for real is touched, and with the system's font caches left alone.
    alone = os.path.join(scratch, 'manifest')
    os.mkdir(alone)
    for name in ('install_manifest_fonts.txt', 'install_destdir.txt'):
        if not os.path.exists(os.path.join(build, name)):
            fail(f'{command}: no {name} for make uninstall')
            return
        shutil.copy(os.path.join(build, name), alone)
    done = subprocess.run(['cmake', '-DBUILD=' + alone, '-DFC_CACHE=true', '-DMKFONTSCALE=true',
                           '-DMKFONTDIR=true', '-P',
                           os.path.join(source, 'tools', 'font_uninstall.cmake')],
                          capture_output=True, timeout=120)
    left = [os.path.join(d, n) for d, _, names in os.walk(root) for n in names]
    left += [os.path.join(d, n) for d, names, _ in os.walk(root) for n in names
             if os.path.islink(os.path.join(d, n))]
    if done.returncode != 0 or left:
        fail(f'make uninstall: status {done.returncode}, left {left}')
    else:
        print('ran make uninstall (its script, over the staged install)')


def ran_make_clean(command, text):
    # Its recipe names only build folders.
    recipe = subprocess.run(['make', '-n', 'clean'], cwd=source, capture_output=True, text=True).stdout
    if not re.fullmatch(r'rm -rf( build[-a-z]*)+\n', recipe):
        fail(f'{command}: removes more than build folders: {recipe!r}')


# Commands run here: the command, or a function that runs it its own way.
RUN_HERE = {
    'build/tools/glyph_sheet set8x16 out.png':
        lambda c, t: run(c + ' && head -c 8 out.png', lambda out: out == b'\x89PNG\r\n\x1a\n'),
    "fc-query -f '%{lang}\\n' build/fonts/glifoza-8x16.otb":
        lambda c, t: run(c, lambda out: b'ru' in out and b'uk' in out) if have_fonts() else None,
    'python3 tools/font_sheet.py build/fonts/glifoza-8x16.bdf build/fonts/glifoza-8x16-bold.bdf fonts-8x16.png':
        lambda c, t: run(c + ' && test -s fonts-8x16.png') if have_fonts() else None,
    'cc hello.c -Iinclude -Lbuild -lglifoza -Wl,-rpath,$PWD/build -o hello': ran_hello,
    'glifoza --help': lambda c, t: run(c, lambda out: out.startswith(b'usage: glifoza')),
    'glifoza --version': lambda c, t: run(c, lambda out: out.startswith(b'glifoza ')),
    'DISPLAY= glifoza </dev/null >out.bin':
        lambda c, t: run(c + ' && stat -c %s out.bin', lambda out: out.strip() == b'2524'),
    'iconv -f cp866 out.bin':
        lambda c, t: run(c, lambda out: 'Текстовый режим' in out.decode('utf-8')),
    'make fonts-install': ran_fonts_install,
    'make clean': ran_make_clean,
    'make uninstall': lambda c, t: None if have_fonts() else print(f'skip {c}: no fonts'),
}

seen, ran = set(), set()
for name, text in documents():
    for command in commands(text):
        if (name, command) in seen:
            continue
        seen.add((name, command))
        if command.startswith('make '):
            target = command.split()[1]
            if subprocess.run(['make', '-n', target], cwd=source, capture_output=True).returncode:
                fail(f'{name}: `{command}`: no such target')
        if command in RUN_HERE:
            if command not in ran:  # once, where it is first given
                ran.add(command)
                RUN_HERE[command](command, text)
            print(f'ran {name}: {command}')
        elif command in EXERCISED:
            where, words = EXERCISED[command]
            try:
                with open(os.path.join(source, where), encoding='utf-8') as f:
                    held = words in f.read()
            except OSError:
                held = False
            if not held:
                fail(f'{name}: `{command}`: {where} no longer runs it ("{words}")')
            else:
                print(f'exercised {name}: {command} ({where})')
        else:
            fail(f'{name}: `{command}` is run by no test: run it in tests/docs/commands.py or '
                 'name the test that does')

shutil.rmtree(scratch, ignore_errors=True)
print(f'{len(seen)} commands, {len(failures)} failures')
sys.exit(1 if failures else 0)
