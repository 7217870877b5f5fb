// The record picker of the composer: an invoice or quote, a customer, or a wiki page to link.
import { useRef, useState, type RefObject } from "react";
import { useLignes } from "../../donnees";
import type { LienChat } from "../../donnees/lignes";
import { formaterEuros, sansAccents, useContexte, useFermeture } from "../../kit";
import styles from "./chat.module.css";

const PAR_ONGLET = 40;

interface FactureLien {
  id: string;
  type: string;
  numero: string;
  client_nom: string;
  objet: string;
  total_ttc: number | string;
}
interface ContactLien {
  id: string;
  nom: string;
  societe: string | null;
  email: string | null;
  type: string | null;
}
interface PageLien {
  id: string;
  titre: string;
}

interface Entree {
  id: string;
  titre: string;
  sous: string;
  recherche: string;
  lien: LienChat;
}

type Onglet = "factures" | "clients" | "pages";
const ONGLETS: [Onglet, string, string][] = [
  ["factures", "Factures", "Aucune facture pour l'instant."],
  ["clients", "Clients", "Aucun client pour l'instant."],
  ["pages", "Pages", "Aucune page pour l'instant."],
];

export function entreesFactures(factures: FactureLien[]): Entree[] {
  return factures.map((f) => {
    const titre = `${f.type === "devis" ? "Devis" : "Facture"} ${f.numero}${f.client_nom ? ` · ${f.client_nom}` : ""}`;
    return {
      id: f.id,
      titre,
      sous: [f.objet, formaterEuros(Number(f.total_ttc) || 0)].filter(Boolean).join(" · "),
      recherche: [f.numero, f.client_nom, f.objet].join(" "),
      lien: { page: "compta", param: f.type === "devis" ? "devis" : "factures", titre, id: f.id },
    };
  });
}

export function entreesClients(contacts: ContactLien[]): Entree[] {
  return contacts.map((c) => {
    const titre = c.nom || c.societe || "";
    const sous =
      [c.societe && c.societe !== c.nom ? c.societe : "", c.email ?? ""].filter(Boolean).join(" · ") ||
      (c.type === "client" || !c.type ? "Client" : c.type);
    return { id: c.id, titre, sous, recherche: [c.nom, c.societe, c.email].join(" "), lien: { page: "contacts", titre, id: c.id } };
  });
}

export function entreesPages(pages: PageLien[]): Entree[] {
  return pages.map((p) => {
    const titre = p.titre || "Sans titre";
    return { id: p.id, titre, sous: "Page", recherche: p.titre, lien: { page: "pages", param: p.id, titre, id: p.id } };
  });
}

export const filtrerEntrees = (entrees: Entree[], requete: string): Entree[] =>
  entrees.filter((e) => sansAccents(e.recherche).includes(sansAccents(requete.trim()))).slice(0, PAR_ONGLET);

export function ChoixLien({
  boutonLien,
  onChoisir,
  onFermer,
}: {
  boutonLien: RefObject<HTMLButtonElement | null>;
  onChoisir: (lien: LienChat) => void;
  onFermer: () => void;
}) {
  const { entreprise } = useContexte();
  const e = entreprise?.id;
  const factures = useLignes<FactureLien>("factures", e, {
    colonnes: "id, type, numero, client_nom, objet, total_ttc",
    ordre: "date_emission",
    desc: true,
    limite: 300,
    cle: "chat-lien",
  });
  const contacts = useLignes<ContactLien>("contacts", e, {
    colonnes: "id, nom, societe, email, type",
    ordre: "nom",
    limite: 1000,
    cle: "chat-lien",
  });
  const pages = useLignes<PageLien>("pages", e, { colonnes: "id, titre", ordre: "titre", limite: 500, cle: "chat-lien" });
  const [onglet, setOnglet] = useState<Onglet>("factures");
  const [requete, setRequete] = useState("");
  const zone = useRef<HTMLDivElement>(null);
  useFermeture(true, onFermer, { zones: [zone, boutonLien] });

  const toutes =
    onglet === "factures"
      ? entreesFactures(factures.lignes)
      : onglet === "clients"
        ? entreesClients(contacts.lignes)
        : entreesPages(pages.lignes);
  const visibles = filtrerEntrees(toutes, requete);
  const vide = ONGLETS.find(([id]) => id === onglet)![2];
  return (
    <div ref={zone} className={styles.choixLien}>
      <input
        type="search"
        placeholder="Rechercher"
        aria-label="Rechercher"
        value={requete}
        autoFocus
        onChange={(ev) => setRequete(ev.target.value)}
      />
      <div className={styles.ongletsLien} role="tablist">
        {ONGLETS.map(([id, nom]) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={onglet === id}
            className={onglet === id ? "puce actif" : "puce"}
            onClick={() => setOnglet(id)}
          >
            {nom}
          </button>
        ))}
      </div>
      <ul>
        {visibles.length === 0 ? (
          <li className="doux">{requete.trim() ? "Rien ne correspond." : vide}</li>
        ) : (
          visibles.map((x) => (
            <li key={x.id}>
              <button type="button" onClick={() => onChoisir(x.lien)}>
                <strong>{x.titre}</strong>
                <span className="doux">{x.sous}</span>
              </button>
            </li>
          ))
        )}
      </ul>
    </div>
  );
}
