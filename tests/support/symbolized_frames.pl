#!/usr/bin/perl
# The filter of tests/support/with_symbolized_reports: passes every line of
# its standard input on at once, and names the functions, files and lines of
# each sanitizer frame printed without symbols:
#   #n 0x<pc>  (<module>+0x<offset>)                     (GCC's runtime)
#   #n 0x<pc>  (<module>+0x<offset>) (BuildId: <hex>)    (clang's runtime)
# becomes "#n 0x<pc> in <function> <file>:<line> (<module>+0x<offset>)[...]".
# A frame it cannot name keeps its text and says why ("[not named: ...]"):
# no symbol there, a module it cannot read, or no module at all
# ("(<unknown module>)").
# One addr2line per module, started at its first frame, is fed each address
# of that module and answers it in turn, so a long report costs one start
# per module rather than one per frame.
#   symbolized_frames.pl <progress file>
# Appends a byte to <progress file> for every line handled and every
# address looked up, so the wrapper can tell a filter at work from one that
# waits for input that never comes.
use strict;
use warnings;
use IPC::Open2;

$| = 1;
my $progress_path = shift @ARGV;
my $progress;
if (defined $progress_path && open($progress, '>>', $progress_path)) {
  $progress->autoflush(1);
}
sub progress { print {$progress} '.' if $progress; }

# An address no module holds: addr2line answers it with "??", after the
# answer to the address before it, whose end it thus marks.
my $end_mark = '0xffffffffffffffff';
my %lookers;  # module => { in => handle, out => handle } or undef
my %known;    # "module+offset" => text

sub looker {
  my ($module) = @_;
  return $lookers{$module} if exists $lookers{$module};
  my $looker;
  if (-r $module) {
    my ($out, $in);
    my $pid = eval { open2($out, $in, 'addr2line', '-f', '-C', '-i', '-a', '-e', $module) };
    if ($pid) {
      $in->autoflush(1);
      $looker = { in => $in, out => $out, pid => $pid };
    }
  }
  $lookers{$module} = $looker;
  return $looker;
}

# "in <function> <file>:<line> (inlined into ...)", or "" with why in $_[2].
sub lookup {
  my ($module, $offset) = @_;
  my $looker = looker($module);
  return ('', -e $module ? "addr2line cannot read $module" : "$module is gone") unless $looker;
  print {$looker->{in}} "0x$offset\n$end_mark\n";
  progress();
  my @lines;
  my $out = $looker->{out};
  my $first = <$out>;  # the address asked
  return ('', "addr2line ended") unless defined $first;
  while (defined(my $line = <$out>)) {
    chomp $line;
    last if $line eq $end_mark;
    push @lines, $line;
  }
  # The end mark's own answer: a function and a place.
  for (1 .. 2) { last unless defined <$out>; }
  my $text = '';
  for (my $i = 0; $i + 1 < @lines; $i += 2) {
    my ($function, $place) = @lines[$i, $i + 1];
    next if $function eq '??';
    $place = '' if $place =~ /^\?\?:/;
    my $part = $function . ($place eq '' ? '' : " $place");
    $text = $text eq '' ? "in $part" : "$text (inlined into $part)";
  }
  return ($text, $text eq '' ? "no symbol at +0x$offset of $module" : '');
}

while (my $line = <STDIN>) {
  progress();
  my $end = $line =~ s/\n\z// ? "\n" : '';
  if ($line =~ /^(\s*#\d+ 0x[0-9a-f]+)\s+\((.+)\+0x([0-9a-f]+)\)((?: \(BuildId: [0-9a-f]+\))?)$/) {
    my ($frame, $module, $offset, $build) = ($1, $2, $3, $4);
    my $key = "$module+$offset";
    if (!exists $known{$key}) {
      my ($text, $why) = lookup($module, $offset);
      $known{$key} = $text ne '' ? $text : "[not named: $why]";
    }
    my $named = $known{$key};
    if ($named =~ /^\[/) {
      print "$line $named$end";
    } else {
      print "$frame $named ($module+0x$offset)$build$end";
    }
  } elsif ($line =~ /^\s*#\d+ 0x[0-9a-f]+\s+\(<unknown module>\)/) {
    print "$line [not named: the address lies in no module the process had mapped]$end";
  } else {
    print "$line$end";
  }
}
for my $looker (values %lookers) {
  next unless $looker;
  close $looker->{in};
  close $looker->{out};
  waitpid($looker->{pid}, 0);
}
