// One dashboard block by its type. Each reads its own data through the data layer; a read that fails
// (a table not there yet, a missing right) leaves its empty state.
import { useEffect, useState, type ReactNode } from "react";
import { modifier, receptionCommune, useBoitesMail, useLignes, type MailRecu } from "../../donnees";
import {
  Badge,
  Bouton,
  TuileAppli,
  Vide,
  dateCourte,
  formaterEuros,
  heureCourte,
  jourIso,
  lireNombre,
  texteCompte,
  useContexte,
  useNomMembre,
} from "../../kit";
import { ChoixPeriode } from "../graphique/ChoixPeriode";
import { formatChiffre } from "../graphique/chiffres";
import { libellePeriode, periodePrecedente, type Periode } from "../graphique/periodes";
import { stockBas } from "../produits/stock";
import type { Produit } from "../../donnees/lignes";
import { Activite } from "./Activite";
import { Aujourdhui } from "./Aujourdhui";
import {
  CarteBloc,
  MAX,
  PERIODES_ACCUEIL,
  Rang,
  Rangs,
  ToutVoir,
  useFactures,
  usePeriodeBloc,
  useTaches,
  type ProprietesBloc,
} from "./communs";
import { Courbe } from "./Courbe";
import { Semaine } from "./Semaine";
import { chiffreDuBloc, RACCOURCIS_ACCUEIL, type Bloc as BlocDisposition } from "./disposition";
import { aRelancer, bornesPeriode, enAttente, enRetard, JOUR_MS, total } from "./donnees";
import { titreArgent, useCAPeriode } from "./lecturesArgent";
import styles from "./tableauDeBord.module.css";

function Applis({ bloc }: ProprietesBloc) {
  const { applis, ouvrirAppli, badges } = useContexte();
  const liste = (applis as { id: string; nom: string; badge?: string }[]).filter((a) => a.id !== "accueil");
  return (
    <CarteBloc bloc={bloc}>
      <div className={styles.applis}>
        {liste.map((a) => {
          const n = a.badge ? (badges[a.badge] ?? 0) : 0;
          return (
            <button key={a.id} type="button" className={styles.appli} onClick={() => ouvrirAppli(a.id)}>
              <TuileAppli appli={a} taille={34} />
              {n > 0 && <span className={styles.pastille}>{n}</span>}
              <span>{a.nom}</span>
            </button>
          );
        })}
      </div>
    </CarteBloc>
  );
}

function Raccourcis({ bloc }: ProprietesBloc) {
  const { voit, creer } = useContexte();
  return (
    <CarteBloc bloc={bloc} titre="Raccourcis">
      <div className={styles.boutons}>
        {RACCOURCIS_ACCUEIL.filter((r) => voit(r.page)).map((r) => (
          <Bouton key={r.quoi} icone="plus" onClick={() => creer(r.quoi)}>
            {r.nom}
          </Bouton>
        ))}
      </div>
    </CarteBloc>
  );
}

function Chiffre({ bloc, majReglages }: ProprietesBloc) {
  const { entreprise, aller } = useContexte();
  const quoi = chiffreDuBloc(bloc);
  const [periode, setPeriode] = usePeriodeBloc(bloc, majReglages);
  const avant = periodePrecedente(periode);
  const courant = useCAPeriode(periode);
  const { factures, charge: facturesChargees } = useFactures();
  const { taches, charge: tachesChargees } = useTaches();
  const depenses = useLignes<{ date: string; montant_ttc: number }>("depenses", quoi === "depenses" ? entreprise?.id : null, {
    colonnes: "date, montant_ttc",
    filtre: (q) => q.gte("date", avant.debut).lte("date", periode.fin),
    cle: `${avant.debut}|${periode.fin}`,
  });
  const banque = useLignes<{ date: string; details: { solde_compte?: number } | null }>(
    "banque_mouvements",
    quoi === "banque" ? entreprise?.id : null,
    {
      colonnes: "date, details",
      ordre: "date",
      desc: true,
      limite: 200,
    },
  );
  const clients = useLignes<{ created_at: string }>("contacts", quoi === "clients" ? entreprise?.id : null, {
    colonnes: "created_at",
    filtre: (q) => q.eq("type", "client"),
    cle: "clients",
    limite: 20_000,
  });
  const avecPeriode = quoi === "ca" || quoi === "depenses" || quoi === "clients";
  let contenu: { titre: string; valeur: string; detail: string; ton?: string; page: [string, string?] };
  const somme = (d: { date: string; montant_ttc: number }[], p: Periode) =>
    d.filter((x) => x.date >= p.debut && x.date <= p.fin).reduce((t, x) => t + lireNombre(x.montant_ttc), 0);
  if (quoi === "ca") {
    contenu = {
      titre: titreArgent(entreprise?.argent, periode),
      valeur: courant.charge ? formaterEuros(Math.round(courant.valeur.ca)).replace(/,00/, "") : "…",
      detail: `vs ${libellePeriode(avant)}`,
      page: ["compta", "synthese"],
    };
  } else if (quoi === "attente" || quoi === "retard") {
    const liste = quoi === "attente" ? enAttente(factures) : enRetard(factures);
    const retard = enRetard(factures);
    contenu =
      quoi === "attente"
        ? {
            titre: "À encaisser",
            valeur: facturesChargees ? formatChiffre(total(liste), "euros") : "…",
            page: ["compta", "recevoir"],
            ton: retard.length ? "rouge" : undefined,
            detail: liste.length
              ? `${texteCompte(liste.length, "facture")}${retard.length ? `, dont ${formatChiffre(total(retard), "euros")} en retard` : ""}`
              : "Rien en attente",
          }
        : {
            titre: "Factures en retard",
            valeur: facturesChargees ? formatChiffre(total(liste), "euros") : "…",
            page: ["compta", "recevoir"],
            ton: liste.length ? "rouge" : undefined,
            detail: liste.length ? `${texteCompte(liste.length, "facture")} après l'échéance` : "Aucune facture en retard",
          };
  } else if (quoi === "depenses") {
    contenu = {
      titre: "Dépenses",
      valeur: depenses.charge ? formatChiffre(somme(depenses.lignes, periode), "euros") : "…",
      detail: `vs ${libellePeriode(avant)} : ${formatChiffre(somme(depenses.lignes, avant), "euros")}`,
      page: ["compta", "depenses"],
    };
  } else if (quoi === "banque") {
    const m = banque.lignes.find((x) => x.details?.solde_compte !== undefined && x.details?.solde_compte !== null);
    contenu = {
      titre: "Solde du compte",
      valeur: m ? formaterEuros(lireNombre(m.details?.solde_compte)) : banque.charge ? "—" : "…",
      page: ["compta", "banque"],
      detail: m ? `Au ${dateCourte(m.date)}` : banque.lignes.length ? "Ta banque ne donne pas le solde" : "Banque pas encore connectée",
    };
  } else if (quoi === "clients") {
    const { de, a } = bornesPeriode(periode);
    const nouveaux = clients.lignes.filter((c) => c.created_at >= de && c.created_at < a).length;
    contenu = {
      titre: "Clients",
      valeur: clients.charge ? String(clients.lignes.length) : "…",
      page: ["contacts"],
      ton: nouveaux ? "vert" : undefined,
      detail: `${nouveaux ? `${nouveaux} ${nouveaux > 1 ? "nouveaux" : "nouveau"}` : "Aucun nouveau"} ${periode.id === "mois" ? "ce mois-ci" : "sur la période"}`,
    };
  } else {
    const aujourdhui = jourIso();
    const retard = taches.filter((t) => t.echeance && t.echeance < aujourdhui).length;
    const duJour = taches.filter((t) => t.echeance === aujourdhui).length;
    contenu = {
      titre: "Mes tâches à faire",
      valeur: tachesChargees ? String(taches.length) : "…",
      page: ["taches"],
      detail: retard ? `Dont ${retard} en retard` : duJour ? `Dont ${duJour} pour aujourd'hui` : "Rien en retard",
      ton: retard ? "rouge" : duJour ? "orange" : undefined,
    };
  }
  return (
    <CarteBloc bloc={bloc} titre={contenu.titre} actions={<ToutVoir page={contenu.page[0]} param={contenu.page[1]} />}>
      <button type="button" className={styles.chiffre} onClick={() => aller(contenu.page[0], contenu.page[1])}>
        <strong>{contenu.valeur}</strong>
        <span className={contenu.ton ? `ton-${contenu.ton}` : "doux"}>{contenu.detail}</span>
      </button>
      {avecPeriode && <ChoixPeriode valeur={periode} onChange={setPeriode} options={PERIODES_ACCUEIL} compact="petit" />}
    </CarteBloc>
  );
}

function AFaire({ bloc }: ProprietesBloc) {
  const { entreprise, voit, aller } = useContexte();
  const e = entreprise?.id;
  const debut = new Date();
  debut.setHours(0, 0, 0, 0);
  const { taches } = useTaches();
  const evenements = useLignes<{ id: string; titre: string; type: string; debut: string; journee: boolean; lieu: string | null }>(
    "evenements",
    voit("planning") ? e : null,
    {
      filtre: (q) => q.gte("debut", debut.toISOString()).lt("debut", new Date(debut.getTime() + JOUR_MS).toISOString()),
      ordre: "debut",
      cle: jourIso(debut),
    },
  );
  const posts = useLignes<{ id: string; titre: string; reseaux: string[] | null }>("posts", voit("posts") ? e : null, {
    filtre: (q) => q.eq("statut", "a_valider"),
    cle: "a_valider",
    limite: 3,
  });
  const produits = useLignes<Produit>("produits", voit("produits") ? e : null, { ordre: "nom", limite: 10_000 });
  const bas = produits.lignes.filter(stockBas);
  const aujourdhui = jourIso();
  const items: { cle: string; badge: ReactNode; titre: string; sous: string; onClick: () => void }[] = [
    ...evenements.lignes.map((ev) => ({
      cle: ev.id,
      badge: <Badge ton="violet">{ev.journee ? "Journée" : heureCourte(ev.debut)}</Badge>,
      titre: ev.titre,
      sous: ev.lieu || "Au planning",
      onClick: () => aller(ev.type === "rdv" && voit("rdv") ? "rdv" : "planning"),
    })),
    ...posts.lignes.map((p) => ({
      cle: p.id,
      badge: <Badge ton="orange">À voir</Badge>,
      titre: `Post à valider · ${p.titre}`,
      sous: p.reseaux?.join(", ") || "Réseaux",
      onClick: () => aller("posts", p.id),
    })),
    ...(bas.length
      ? [
          {
            cle: "stock",
            badge: <Badge ton="rouge">Urgent</Badge>,
            titre: `${texteCompte(bas.length, "produit")} en stock bas`,
            sous: bas
              .slice(0, 3)
              .map((p) => p.nom)
              .join(", "),
            onClick: () => aller("produits"),
          },
        ]
      : []),
    ...(voit("taches")
      ? taches
          .filter((t) => !t.echeance || t.echeance <= aujourdhui)
          .slice(0, 5)
          .map((t) => ({
            cle: t.id,
            badge: <Badge>Tâche</Badge>,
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
            <Rang key={i.cle} avant={i.badge} titre={i.titre} sous={i.sous} onClick={i.onClick} />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}

function Note({ bloc, majReglages }: ProprietesBloc) {
  const texte = typeof bloc.reglages?.texte === "string" ? bloc.reglages.texte : "";
  return (
    <CarteBloc bloc={bloc} titre="Note">
      <textarea
        className={styles.note}
        placeholder="Écris ici ce que tu veux garder sous les yeux."
        value={texte}
        onChange={(e) => majReglages({ texte: e.target.value })}
      />
    </CarteBloc>
  );
}

function Ventes({ bloc, majReglages }: ProprietesBloc) {
  const { entreprise } = useContexte();
  const [periode, setPeriode] = usePeriodeBloc(bloc, majReglages);
  const { de, a } = bornesPeriode(periode);
  const { lignes, charge } = useLignes<{
    id: string;
    source: string;
    date: string;
    libelle: string;
    brut: number;
    details: Record<string, unknown> | null;
  }>("ventes", entreprise?.id, {
    filtre: (q) => q.gte("date", de).lt("date", a),
    ordre: "date",
    desc: true,
    limite: MAX,
    cle: `${de}|${a}`,
  });
  return (
    <CarteBloc
      bloc={bloc}
      actions={
        <>
          <ChoixPeriode valeur={periode} onChange={setPeriode} options={PERIODES_ACCUEIL} compact="petit" />
          <ToutVoir page="compta" param="ventes" />
        </>
      }
    >
      {!charge ? (
        <p className="doux">Chargement…</p>
      ) : lignes.length === 0 ? (
        <Vide
          icone="sac"
          titre={`Aucune vente sur ${libellePeriode(periode)}`}
          texte="Elles arrivent toutes seules quand la boutique ou l'app est connectée."
        />
      ) : (
        <Rangs>
          {lignes.map((v) => {
            const d = v.details ?? {};
            const produits = Array.isArray(d.produits)
              ? (d.produits as { qte?: number; titre?: string }[])
                  .map((p) => `${lireNombre(p.qte) > 1 ? `${p.qte}× ` : ""}${p.titre ?? ""}`)
                  .join(", ")
              : "";
            return (
              <Rang
                key={v.id}
                titre={`${typeof d.commande === "string" ? d.commande : v.libelle.split(" · ")[0]}${typeof d.client === "string" ? ` · ${d.client}` : ""}`}
                sous={produits || v.source}
                droite={
                  <>
                    <span className="doux">{`${dateCourte(v.date)} ${heureCourte(v.date)}`}</span>
                    <strong>{formaterEuros(lireNombre(v.brut))}</strong>
                  </>
                }
              />
            );
          })}
        </Rangs>
      )}
    </CarteBloc>
  );
}

function Stock({ bloc }: ProprietesBloc) {
  const { entreprise } = useContexte();
  const { lignes } = useLignes<Produit>("produits", entreprise?.id, { ordre: "nom", limite: 10_000 });
  const suivis = lignes.filter((p) => p.type === "produit" && p.stock !== null && p.stock !== undefined && p.stock !== "");
  const bas = suivis.filter(stockBas).sort((a, b) => lireNombre(a.stock) - lireNombre(b.stock));
  return (
    <CarteBloc bloc={bloc} compte={bas.length > 0 && <Badge ton="rouge">{bas.length}</Badge>} actions={<ToutVoir page="produits" />}>
      {bas.length === 0 ? (
        suivis.length ? (
          <Vide
            icone="etiquette"
            titre="Tout est en stock"
            texte={`${texteCompte(suivis.length, "produit suivi", "produits suivis")}, aucun sous son seuil.`}
          />
        ) : (
          <Vide icone="etiquette" titre="Stock pas suivi" texte="Indique un stock et un seuil d'alerte sur tes produits." />
        )
      ) : (
        <Rangs>
          {bas.slice(0, MAX).map((p) => (
            <Rang
              key={p.id}
              titre={p.nom}
              sous={`${p.categorie || "Produit"} · seuil ${lireNombre(p.seuil_alerte)}`}
              droite={
                lireNombre(p.stock) <= 0 ? (
                  <Badge ton="rouge">Épuisé</Badge>
                ) : (
                  <Badge ton="orange">{`${lireNombre(p.stock)} en stock`}</Badge>
                )
              }
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}

function Relancer({ bloc }: ProprietesBloc) {
  const { creer } = useContexte();
  const { factures } = useFactures();
  const liste = aRelancer(factures);
  return (
    <CarteBloc
      bloc={bloc}
      compte={liste.length > 0 && <Badge ton="rouge">{liste.length}</Badge>}
      actions={<ToutVoir page="compta" param="recevoir" />}
    >
      {liste.length === 0 ? (
        <Vide icone="compta" titre="Personne à relancer" texte="Aucune facture en retard, aucun devis oublié." />
      ) : (
        <Rangs>
          {liste.slice(0, MAX).map(({ facture: f, jours, devis }) => (
            <Rang
              key={f.id}
              onClick={() => creer(devis ? "ouvrir-devis" : "ouvrir-facture", { id: f.id })}
              titre={`${devis ? "Devis" : "Facture"} ${f.numero} · ${f.client_nom || "client"}`}
              sous={devis ? `Envoyé il y a ${jours} jours, sans réponse` : `En retard de ${texteCompte(jours, "jour")}`}
              droite={<strong>{formaterEuros(lireNombre(f.total_ttc))}</strong>}
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}

function Taches({ bloc }: ProprietesBloc) {
  const { creer } = useContexte();
  const { taches } = useTaches();
  const aujourdhui = jourIso();
  return (
    <CarteBloc
      bloc={bloc}
      compte={<Badge>{taches.length}</Badge>}
      actions={
        <>
          <Bouton variante="discret" icone="plus" onClick={() => creer("tache")}>
            Ajouter
          </Bouton>
          <ToutVoir page="taches" />
        </>
      }
    >
      {taches.length === 0 ? (
        <Vide icone="taches" titre="Rien à faire" texte="Toutes tes tâches sont faites." />
      ) : (
        <Rangs>
          {taches.slice(0, MAX).map((t) => (
            <Rang
              key={t.id}
              titre={
                <>
                  <button
                    type="button"
                    className={styles.case}
                    aria-label="Marquer comme fait"
                    title="Marquer comme fait"
                    onClick={() => void modifier("taches", t.id, { statut: "fait", fait_le: new Date().toISOString() }).catch(() => {})}
                  />
                  {t.titre}
                </>
              }
              sous={`${t.statut === "en_cours" ? "En cours" : "À faire"}${t.priorite === "haute" ? " · priorité haute" : ""}`}
              droite={
                t.echeance &&
                (t.echeance < aujourdhui ? (
                  <Badge ton="rouge">En retard</Badge>
                ) : t.echeance === aujourdhui ? (
                  <Badge ton="orange">Aujourd'hui</Badge>
                ) : (
                  <Badge>{dateCourte(t.echeance)}</Badge>
                ))
              }
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}

function Mails({ bloc }: ProprietesBloc) {
  const { aller } = useContexte();
  const reponse = useBoitesMail().boites;
  const boites = reponse === undefined ? undefined : Array.isArray(reponse) ? reponse : [];
  const [mails, setMails] = useState<MailRecu[] | null>(null);
  useEffect(() => {
    if (!boites?.length) return;
    let actif = true;
    const charger = () =>
      void receptionCommune(boites).then(
        (r) => actif && setMails(Array.isArray(r?.liste) ? r.liste : []),
        () => actif && setMails([]),
      );
    charger();
    const minuterie = setInterval(charger, 120_000);
    return () => {
      actif = false;
      clearInterval(minuterie);
    };
  }, [reponse]); // eslint-disable-line react-hooks/exhaustive-deps
  const nonLus = (mails ?? []).filter((m) => !m.lu).length;
  return (
    <CarteBloc
      bloc={bloc}
      compte={nonLus > 0 && <Badge ton="accent">{`${nonLus} ${nonLus > 1 ? "non lus" : "non lu"}`}</Badge>}
      actions={boites?.length ? <ToutVoir page="mails" /> : undefined}
    >
      {boites === undefined || (boites.length > 0 && mails === null) ? (
        <p className="doux">Chargement…</p>
      ) : boites.length === 0 ? (
        <Vide
          icone="mail"
          titre="Boîte mail pas branchée"
          texte="Tes derniers mails s'afficheront ici."
          action={<Bouton onClick={() => aller("mails")}>Brancher une boîte</Bouton>}
        />
      ) : mails!.length === 0 ? (
        <p className="doux">Boîte de réception vide.</p>
      ) : (
        <Rangs>
          {mails!.slice(0, MAX).map((m) => (
            <Rang
              key={`${m.cle}:${m.uid}`}
              onClick={() => aller("mails")}
              titre={
                <>
                  {!m.lu && <span className={styles.point} />}
                  {m.de_nom || m.de}
                </>
              }
              sous={m.objet || "(sans objet)"}
              droite={<span className="doux">{jourIso(new Date(m.date)) === jourIso() ? heureCourte(m.date) : dateCourte(m.date)}</span>}
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}

function Chat({ bloc }: ProprietesBloc) {
  const { entreprise, aller } = useContexte();
  const nomMembre = useNomMembre();
  const messages = useLignes<{ id: string; texte: string | null; auteur: string | null; salon_id: string; created_at: string }>(
    "chat_messages",
    entreprise?.id,
    {
      ordre: "created_at",
      desc: true,
      limite: MAX,
    },
  );
  const salons = useLignes<{ id: string; nom: string }>("chat_salons", entreprise?.id, {});
  const nomSalon = (id: string) => salons.lignes.find((s) => s.id === id)?.nom;
  return (
    <CarteBloc bloc={bloc} actions={<ToutVoir page="chat" />}>
      {messages.lignes.length === 0 ? (
        <Vide icone="bulle" titre="Pas encore de message" texte="Les derniers messages de l'équipe s'afficheront ici." />
      ) : (
        <Rangs>
          {messages.lignes.map((m) => (
            <Rang
              key={m.id}
              onClick={() => aller("chat", m.salon_id)}
              titre={`${nomMembre(m.auteur) || "Quelqu'un"}${nomSalon(m.salon_id) ? ` · #${nomSalon(m.salon_id)}` : ""}`}
              sous={m.texte || "Fichier joint"}
              droite={
                <span className="doux">
                  {jourIso(new Date(m.created_at)) === jourIso() ? heureCourte(m.created_at) : dateCourte(m.created_at)}
                </span>
              }
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}

function Posts({ bloc }: ProprietesBloc) {
  const { entreprise, aller } = useContexte();
  const { lignes } = useLignes<{ id: string; titre: string; statut: string; programme_le: string | null; reseaux: string[] | null }>(
    "posts",
    entreprise?.id,
    {
      filtre: (q) => q.in("statut", ["programme", "a_valider"]),
      cle: "a_venir",
    },
  );
  const maintenant = new Date().toISOString();
  const liste = lignes
    .filter((p) => p.statut === "a_valider" || (p.programme_le && p.programme_le >= maintenant))
    .sort((a, b) => (a.programme_le ?? "9999").localeCompare(b.programme_le ?? "9999"));
  return (
    <CarteBloc bloc={bloc} actions={<ToutVoir page="posts" param="liste" />}>
      {liste.length === 0 ? (
        <Vide icone="creer" titre="Aucun post prévu" texte="Les posts programmés et ceux à valider s'afficheront ici." />
      ) : (
        <Rangs>
          {liste.slice(0, MAX).map((p) => (
            <Rang
              key={p.id}
              onClick={() => aller("posts", p.id)}
              titre={p.titre}
              sous={`${p.programme_le ? `${new Date(p.programme_le).toLocaleDateString("fr-FR", { day: "numeric", month: "long" })} · ${heureCourte(p.programme_le)}` : "Pas encore de date"}${p.reseaux?.length ? ` · ${p.reseaux.join(", ")}` : ""}`}
              droite={p.statut === "a_valider" ? <Badge ton="orange">À valider</Badge> : <Badge ton="accent">Programmé</Badge>}
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}

const PAR_TYPE: Record<BlocDisposition["type"], (p: ProprietesBloc) => ReactNode> = {
  aujourdhui: Aujourdhui,
  applis: Applis,
  raccourcis: Raccourcis,
  chiffre: Chiffre,
  afaire: AFaire,
  note: Note,
  courbe: Courbe,
  ventes: Ventes,
  stock: Stock,
  relancer: Relancer,
  semaine: Semaine,
  taches: Taches,
  mails: Mails,
  activite: Activite,
  chat: Chat,
  posts: Posts,
};

export function Bloc(p: ProprietesBloc) {
  const Composant = PAR_TYPE[p.bloc.type];
  return <Composant {...p} />;
}
