// Unit tests replace the live subscriptions by this: no socket is opened, subscriptions are counted.
import { vi } from "vitest";

export const abonnementsFactices = new Set<string>();

export const moduleDirectFactice = {
  cleAbonnement: (table: string, entrepriseId: string) => `${table}:${entrepriseId}`,
  abonnerTable: vi.fn((table: string, entrepriseId: string) => {
    const cle = `${table}:${entrepriseId}`;
    abonnementsFactices.add(cle);
    return () => abonnementsFactices.delete(cle);
  }),
  canauxOuverts: () => [...abonnementsFactices],
};
