// The request and answer records passed between the server and the protocol handlers.
import type { IncomingMessage } from "node:http";

export interface Demande {
  methode: string;
  url: URL;
  /** Path below the protocol's prefix, e.g. `/notes` for `/rest/v1/notes`. */
  chemin: string;
  entetes: IncomingMessage["headers"];
  /** Reads the whole body; rejects with ErreurTropGros past `limite` bytes. */
  lireCorps(limite?: number): Promise<Buffer>;
}

export interface Reponse {
  statut: number;
  entetes?: Record<string, string>;
  corps?: string | Buffer | null;
}

export class ErreurTropGros extends Error {}

export function entete(d: Demande, nom: string): string | null {
  const v = d.entetes[nom.toLowerCase()];
  if (Array.isArray(v)) return v.join(", ");
  return v ?? null;
}

export function json(statut: number, valeur: unknown, entetes: Record<string, string> = {}): Reponse {
  return { statut, entetes: { "content-type": "application/json; charset=utf-8", ...entetes }, corps: JSON.stringify(valeur) };
}

export async function lireJson(d: Demande): Promise<unknown> {
  const corps = await d.lireCorps();
  if (corps.length === 0) return {};
  return JSON.parse(corps.toString("utf8"));
}
