// How the window benchmarks print their figures: milliseconds in a column, and a series as min / median / max.

export const ms = (v: number) => `${Math.round(v)}`.padStart(6);

export function mediane(valeurs: number[]): number {
  const tri = [...valeurs].sort((a, b) => a - b);
  return tri.length % 2 ? tri[(tri.length - 1) / 2] : (tri[tri.length / 2 - 1] + tri[tri.length / 2]) / 2;
}

export const resume = (valeurs: number[]) => `${ms(Math.min(...valeurs))} /${ms(mediane(valeurs))} /${ms(Math.max(...valeurs))}`;
