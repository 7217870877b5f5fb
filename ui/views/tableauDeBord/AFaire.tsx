// The to-do block: today's events, posts to validate, low stock, documents to renew and my tasks due.
import type { ReactNode } from "react";
import { useLignes } from "../../donnees";
import type { DocumentFirme } from "../../donnees/lignes";
import { Badge, Vide, dateCourte, heureCourte, jourIso, texteCompte, useContexte, useNomMembre } from "../../kit";
import { expireBientot } from "../partages/documents";
import { CarteBloc, CaseFait, MAX, Rang, Rangs, useTaches, type ProprietesBloc } from "./communs";
import { JOUR_MS, type Tache } from "./donnees";
import { useStockBas } from "./lecturesExtraits";
import styles from "./tableauDeBord.module.css";

interface Item {
  cle: string;
  badge?: ReactNode;
  tache?: Tache;
  titre: string;
  sous: string;
  droite?: ReactNode;
  onClick: () => void;
}

const NOMS_STOCK_BAS = 3;

interface EvenementDuJour {
  id: string;
  titre: string;
  type: string;
  debut: string;
  journee: boolean;
  lieu: string | null;
  assigne: string | null;
}

export function AFaire({ bloc }: ProprietesBloc) {
  const { entreprise, voit, aller } = useContexte();
  const nomMembre = useNomMembre();
  const e = entreprise?.id;
  const debut = new Date();
  debut.setHours(0, 0, 0, 0);
  const { taches } = useTaches();
  const evenements = useLignes<EvenementDuJour>("evenements", voit("planning") ? e : null, {
    filtre: (q) => q.gte("debut", debut.toISOString()).lt("debut", new Date(debut.getTime() + JOUR_MS).toISOString()),
    ordre: "debut",
    cle: jourIso(debut),
  });
  const posts = useLignes<{ id: string; titre: string; reseaux: string[] | null }>("posts", voit("posts") ? e : null, {
    filtre: (q) => q.eq("statut", "a_valider"),
    cle: "a_valider",
    limite: 3,
  });
  const bas = useStockBas(NOMS_STOCK_BAS, "nom").valeur;
  const documents = useLignes<Pick<DocumentFirme, "id" | "nom" | "expire_le">>("documents", voit("documents") ? e : null, {
    colonnes: "id, nom, expire_le",
    filtre: (q) => q.not("expire_le", "is", null),
    ordre: "expire_le",
    cle: "a_renouveler",
  });
  const aRenouveler = documents.lignes.filter((d) => expireBientot(d));
  const aujourdhui = jourIso();
  const items: Item[] = [
    ...evenements.lignes.map((ev) => ({
      cle: ev.id,
      badge: <Badge ton="violet">{ev.journee ? "Journée" : heureCourte(ev.debut)}</Badge>,
      titre: ev.titre,
      sous: [ev.lieu, nomMembre(ev.assigne)].filter(Boolean).join(" · ") || "Au planning",
      onClick: () => aller(ev.type === "rdv" && voit("rdv") ? "rdv" : "planning"),
    })),
    ...posts.lignes.map((p) => ({
      cle: p.id,
      badge: <Badge ton="orange">À voir</Badge>,
      titre: `Post à valider · ${p.titre}`,
      sous: p.reseaux?.join(", ") || "Réseaux",
      droite: <span className={styles.voir}>Voir</span>,
      onClick: () => aller("posts", p.id),
    })),
    ...(bas.total
      ? [
          {
            cle: "stock",
            badge: <Badge ton="rouge">Urgent</Badge>,
            titre: `${texteCompte(bas.total, "produit")} en stock bas`,
            sous: bas.lignes.map((p) => p.nom).join(", "),
            onClick: () => aller("produits"),
          },
        ]
      : []),
    ...(aRenouveler.length
      ? [
          {
            cle: "documents",
            badge: <Badge ton="orange">À voir</Badge>,
            titre: `${texteCompte(aRenouveler.length, "document")} à renouveler`,
            sous: aRenouveler
              .slice(0, 2)
              .map((d) => d.nom)
              .join(", "),
            onClick: () => aller("documents"),
          },
        ]
      : []),
    ...(voit("taches")
      ? taches
          .filter((t) => !t.echeance || t.echeance <= aujourdhui)
          .slice(0, 5)
          .map((t) => ({
            cle: t.id,
            tache: t,
            titre: t.titre,
            onClick: () => aller("taches"),
            sous:
              t.echeance && t.echeance < aujourdhui
                ? `Tâche en retard · ${dateCourte(t.echeance)}`
                : t.echeance
                  ? "Tâche pour aujourd'hui"
                  : "Tâche",
          }))
      : []),
  ];
  return (
    <CarteBloc bloc={bloc} titre="À faire" compte={items.length > 0 && <Badge>{items.length}</Badge>}>
      {items.length === 0 ? (
        <Vide icone="check" titre="Rien d'urgent" texte="Pas de retard, rien à valider." />
      ) : (
        <Rangs>
          {items.slice(0, MAX).map((i) => (
            <Rang
              key={i.cle}
              coche={i.tache && <CaseFait tache={i.tache} />}
              avant={i.badge}
              titre={i.titre}
              sous={i.sous}
              droite={i.droite}
              onClick={i.onClick}
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}
