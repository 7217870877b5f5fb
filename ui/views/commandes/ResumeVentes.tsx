// The summary of the firm's sales for a period: key figures, the caller's chart and the list.
import { useMemo, useState, type ReactNode } from "react";
import { Badge, LigneStats } from "../../kit/cadres";
import { dateCourte, formaterEuros, heureCourte, lireNombre, nombreFr } from "../../kit/format";
import { Tableau } from "../../kit/tableau/Tableau";
import type { Colonne, FiltreTableau } from "../../kit/tableau/logique";
import { Vide } from "../../kit/Vide";
import { Chiffre, Chiffres } from "../graphique/Chiffre";
import { DetailVente } from "./DetailVente";
import {
  etatRemboursement,
  libelleSource,
  montantRembourse,
  nombreArticles,
  partCommissions,
  produitsVente,
  titreVente,
  totauxVentes,
  ventePayee,
} from "./ventes";
import type { Vente } from "../../donnees/lignes";
import styles from "./commandes.module.css";

interface Proprietes {
  ventes: Vente[];
  avant?: Vente[];
  graphique?: ReactNode;
  vs?: string;
}

const enAttente = (v: Vente, montant: string) => (ventePayee(v) ? montant : <span className="doux">{`en attente · ${montant}`}</span>);

function colonnesVentes(ventes: Vente[]): Colonne<Vente>[] {
  const avecClient = ventes.some((v) => v.details?.client);
  const avecArticles = ventes.some((v) => produitsVente(v).length > 0);
  return [
    {
      titre: "Vente",
      rendu: (v) => {
        const etat = etatRemboursement(v);
        return (
          <span>
            <strong>{titreVente(v)}</strong>
            {etat && (
              <>
                {" "}
                <Badge ton="rouge">{etat}</Badge>
              </>
            )}
          </span>
        );
      },
      tri: (v) => titreVente(v),
    },
    { titre: "Date", rendu: (v) => `${dateCourte(v.date)} · ${heureCourte(v.date)}`, tri: (v) => new Date(v.date).getTime() },
    { titre: "Client", rendu: (v) => v.details?.client || "—", tri: (v) => (v.details?.client ?? "").toLowerCase(), cache: !avecClient },
    {
      titre: "Articles",
      rendu: (v) => {
        const produits = produitsVente(v);
        return produits.length ? `${nombreFr(nombreArticles(v))} art. · ${produits.map((p) => p.titre).join(", ")}` : "—";
      },
      cache: !avecArticles,
    },
    { titre: "Canal", rendu: (v) => <Badge>{libelleSource(v.source)}</Badge>, tri: (v) => v.source },
    // A sale not paid out yet counts in none of the paid figures: its amounts read "en attente", as its receipt does.
    {
      titre: "Payé",
      nombre: true,
      rendu: (v) => enAttente(v, formaterEuros(lireNombre(v.brut))),
      tri: (v) => lireNombre(v.brut),
      export: (v) => lireNombre(v.brut),
    },
    {
      titre: "Commission",
      nombre: true,
      rendu: (v) => (lireNombre(v.frais) !== 0 ? enAttente(v, `− ${formaterEuros(lireNombre(v.frais))}`) : "—"),
      tri: (v) => lireNombre(v.frais),
      export: (v) => lireNombre(v.frais),
    },
    {
      titre: "Reçu",
      nombre: true,
      rendu: (v) =>
        ventePayee(v) ? <strong>{formaterEuros(lireNombre(v.net))}</strong> : `en attente · ${formaterEuros(lireNombre(v.net))}`,
      tri: (v) => lireNombre(v.net),
      export: (v) => lireNombre(v.net),
    },
  ];
}

function filtresVentes(ventes: Vente[]): FiltreTableau<Vente>[] {
  const parSource = new Map<string, number>();
  for (const v of ventes) parSource.set(v.source, (parSource.get(v.source) ?? 0) + 1);
  const canaux: FiltreTableau<Vente>[] =
    parSource.size > 1
      ? [...parSource.entries()]
          .sort((a, b) => b[1] - a[1])
          .map(([source]) => ({ id: `source-${source}`, nom: libelleSource(source), test: (v: Vente) => v.source === source }))
      : [];
  return [...canaux, { id: "remboursees", nom: "Remboursées", test: (v) => montantRembourse(v) > 0 }];
}

export function ResumeVentes({ ventes, avant, graphique, vs }: Proprietes) {
  const [ouverte, setOuverte] = useState<Vente | null>(null);
  const colonnes = useMemo(() => colonnesVentes(ventes), [ventes]);
  const filtres = useMemo(() => filtresVentes(ventes), [ventes]);
  if (ventes.length === 0) {
    return (
      <Vide
        icone="sac"
        titre="Pas encore de ventes en ligne"
        texte="Elles arrivent toutes seules depuis la boutique, l'App Store, Google Play ou l'affiliation (Réglages › Connexions)."
      />
    );
  }
  const t = totauxVentes(ventes);
  const a = totauxVentes(avant ?? []);
  const panier = formaterEuros(t.brut / ventes.length);
  const part = partCommissions(t);
  const rembourses = ventes.filter((v) => montantRembourse(v) > 0).length;

  const chiffres = avant ? (
    <Chiffres>
      <Chiffre label="Ventes" valeur={ventes.length} precedent={avant.length} detail={vs} aide={`Panier moyen ${panier}`} />
      <Chiffre label="Payé par les clients" valeur={t.brut} precedent={a.brut} format="euros" detail={vs} />
      <Chiffre label="Commissions" valeur={t.frais} precedent={a.frais} format="euros" inverse detail={vs} aide={part ?? undefined} />
      <Chiffre label="Reçu sur le compte" valeur={t.net} precedent={a.net} format="euros" detail={vs} />
      {t.attente > 0 && <Chiffre label="Pas encore versé" valeur={t.attente} format="euros" detail="commissions en attente de paiement" />}
      {t.remb > 0 && <Chiffre label="Remboursé" valeur={t.remb} precedent={a.remb} format="euros" inverse detail={vs} />}
    </Chiffres>
  ) : (
    <LigneStats
      items={[
        { label: "Ventes", valeur: nombreFr(ventes.length), detail: `panier moyen ${panier}` },
        { label: "Payé par les clients", valeur: formaterEuros(t.brut) },
        { label: "Commissions", valeur: formaterEuros(t.frais), detail: part },
        { label: "Reçu sur le compte", valeur: formaterEuros(t.net), ton: "vert" },
        t.attente > 0 && { label: "Pas encore versé", valeur: formaterEuros(t.attente), detail: "commissions en attente" },
        t.remb > 0 && {
          label: "Remboursé",
          valeur: formaterEuros(t.remb),
          ton: "rouge",
          detail: `${rembourses} vente${rembourses > 1 ? "s" : ""}`,
        },
      ]}
    />
  );

  return (
    <div className={styles.resumeVentes}>
      {chiffres}
      {graphique}
      <Tableau<Vente>
        lignes={ventes}
        colonnes={colonnes}
        cle={(v) => v.id}
        recherche={(v) => [titreVente(v), v.libelle, v.details?.client, ...produitsVente(v).map((p) => p.titre)].filter(Boolean).join(" ")}
        filtres={filtres}
        triInitial={{ col: 1, desc: true }}
        unite={["vente", "ventes"]}
        vide={<strong>Aucune vente ne correspond</strong>}
        onLigne={setOuverte}
      />
      {ouverte && <DetailVente v={ouverte} onFermer={() => setOuverte(null)} />}
    </div>
  );
}
