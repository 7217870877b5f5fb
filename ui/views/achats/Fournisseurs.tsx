// The suppliers view: figures over their orders, the table, the new-supplier dialog and each supplier's drawer.
import { useMemo, useState } from "react";
import {
  Badge,
  Bouton,
  Carte,
  Cellule,
  LigneStats,
  Page,
  Squelette,
  Tableau,
  Vide,
  formaterEuros,
  lireNombre,
  sansAccents,
  texteCompte,
  useIntention,
  type Colonne,
  type FiltreTableau,
} from "../../kit";
import { nomFournisseur } from "./bons";
import { adresseCommande } from "./conditions";
import type { DialoguesBons } from "./dialogues";
import { FicheFournisseur } from "./FicheFournisseur";
import { NouveauFournisseur } from "./NouveauFournisseur";
import type { Achats } from "./useAchats";
import type { BonCommande, Contact } from "../../donnees/lignes";
import styles from "./achats.module.css";

const JOUR = 86_400_000;

export interface LigneFournisseur extends Contact {
  enCours: number;
  commande: number;
  nbBons: number;
  adresse: string;
  delai: number | null;
  franco: number | null;
}

/** Mean days from sending to reception over the received orders that have both instants. */
export function delaiReelMoyen(bons: BonCommande[]): { jours: number; n: number } | null {
  const mesures = bons
    .filter((b) => b.statut === "recu" && b.envoye_le && b.recu_le)
    .map((b) => (Date.parse(b.recu_le as string) - Date.parse(b.envoye_le as string)) / JOUR);
  if (mesures.length === 0) return null;
  return { jours: mesures.reduce((t, x) => t + x, 0) / mesures.length, n: mesures.length };
}

export function texteDelaiJours(jours: number): string {
  return jours < 1 ? "< 1 j" : `${Math.round(jours)} j`;
}

export function lignesFournisseurs(achats: Achats, annee: string): LigneFournisseur[] {
  return achats.fournisseurs.map((f) => {
    const bons = achats.bons.filter((b) => b.fournisseur_id === f.id && b.statut !== "annule");
    const c = achats.conditions.get(f.id);
    return {
      ...f,
      enCours: bons.filter((b) => b.statut === "envoye" || b.statut === "partiel").length,
      commande: bons.filter((b) => b.statut !== "brouillon" && b.date.startsWith(annee)).reduce((t, b) => t + lireNombre(b.total_ht), 0),
      nbBons: bons.length,
      adresse: adresseCommande(c, f),
      delai: c?.delai_jours ?? null,
      franco: c?.franco === null || c?.franco === undefined ? null : lireNombre(c.franco),
    };
  });
}

export function Fournisseurs({ achats, dialogues }: { achats: Achats; dialogues: DialoguesBons }) {
  const annee = String(new Date().getFullYear());
  const [nouveau, setNouveau] = useState(false);
  const [ouvert, setOuvert] = useState<string | null>(null);
  useIntention("fournisseur", () => setNouveau(true));
  const lignes = useMemo(() => lignesFournisseurs(achats, annee), [achats, annee]);
  const aRecevoir = achats.bons.filter((b) => b.statut === "envoye" || b.statut === "partiel");
  const servis = lignes.filter((l) => l.nbBons > 0).length;
  const delai = delaiReelMoyen(achats.bons);
  const fiche = lignes.find((l) => l.id === ouvert);

  const colonnes: Colonne<LigneFournisseur>[] = [
    {
      titre: "Fournisseur",
      rendu: (f) => <Cellule titre={nomFournisseur(f)} sous={(f.societe && f.nom !== f.societe ? f.nom : f.telephone) || undefined} />,
      tri: (f) => sansAccents(nomFournisseur(f)).toLowerCase(),
      export: (f) => nomFournisseur(f),
    },
    { titre: "Mail de commande", rendu: (f) => f.adresse || <span className="doux">à compléter</span>, export: (f) => f.adresse },
    { titre: "Délai", rendu: (f) => (f.delai !== null ? `${f.delai} j` : "—"), tri: (f) => f.delai ?? 999, export: (f) => f.delai ?? "" },
    {
      titre: "Franco",
      nombre: true,
      rendu: (f) => (f.franco !== null ? formaterEuros(f.franco) : "—"),
      tri: (f) => f.franco ?? 1_000_000_000,
      export: (f) => f.franco ?? "",
    },
    {
      titre: "En cours",
      rendu: (f) => (f.enCours ? <Badge ton="accent">{texteCompte(f.enCours, "commande")}</Badge> : "—"),
      tri: (f) => f.enCours,
      export: (f) => f.enCours,
    },
    {
      titre: `Commandé en ${annee}`,
      nombre: true,
      rendu: (f) => (f.commande ? formaterEuros(f.commande) : "—"),
      tri: (f) => f.commande,
      export: (f) => f.commande,
    },
  ];
  const filtres: FiltreTableau<LigneFournisseur>[] = [
    { id: "encours", nom: "Commande en cours", test: (f) => f.enCours > 0 },
    { id: "sansmail", nom: "Sans mail de commande", test: (f) => !f.adresse },
  ];

  return (
    <Page
      titre="Fournisseurs"
      actions={
        <Bouton variante="principal" icone="plus" onClick={() => setNouveau(true)}>
          Nouveau fournisseur
        </Bouton>
      }
    >
      {!achats.fournisseursCharges ? (
        <>
          <Squelette type="chiffres" lignes={4} />
          <Squelette type="tableau" />
        </>
      ) : lignes.length === 0 ? (
        <Carte>
          <Vide
            icone="contacts"
            titre="Aucun fournisseur"
            texte={
              "Ajoute tes fournisseurs avec leurs conditions (délai, franco, mail de commande) pour " +
              "préparer et envoyer tes bons en deux clics."
            }
            action={
              <Bouton variante="principal" icone="plus" onClick={() => setNouveau(true)}>
                Ajouter un fournisseur
              </Bouton>
            }
          />
        </Carte>
      ) : (
        <div className={styles.pile}>
          <LigneStats
            items={[
              {
                label: "Fournisseurs",
                valeur: String(lignes.length),
                detail: `${servis} ${servis > 1 ? "ont" : "a"} déjà reçu une commande`,
              },
              {
                label: "Commandes en cours",
                valeur: String(aRecevoir.length),
                detail: aRecevoir.length
                  ? `${formaterEuros(aRecevoir.reduce((t, b) => t + lireNombre(b.total_ht), 0))} HT`
                  : "rien en attente",
              },
              {
                label: `Commandé en ${annee}`,
                valeur: formaterEuros(lignes.reduce((t, l) => t + l.commande, 0)),
                detail: "HT, bons envoyés",
              },
              delai
                ? {
                    label: "Délai réel moyen",
                    valeur: texteDelaiJours(delai.jours),
                    detail: `de l'envoi à la réception, ${texteCompte(delai.n, "commande")}`,
                  }
                : { label: "Délai réel moyen", valeur: "—", detail: "après la 1re réception" },
            ]}
          />
          <Tableau
            lignes={lignes}
            colonnes={colonnes}
            cle={(f) => f.id}
            onLigne={(f) => setOuvert(f.id)}
            filtres={filtres}
            recherche={(f) => [f.nom, f.societe, f.email, f.adresse].filter(Boolean).join(" ")}
            unite={["fournisseur", "fournisseurs"]}
            exporter="Fournisseurs"
            triInitial={{ col: 5, desc: true }}
            vide="Rien ne correspond"
          />
        </div>
      )}
      {nouveau && (
        <NouveauFournisseur
          onFermer={() => setNouveau(false)}
          onCree={(id) => {
            setNouveau(false);
            setOuvert(id);
          }}
        />
      )}
      {fiche && <FicheFournisseur fournisseur={fiche} achats={achats} dialogues={dialogues} onFermer={() => setOuvert(null)} />}
      {dialogues.elements}
    </Page>
  );
}
