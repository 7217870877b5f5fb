// The mails block: the latest messages of the firm's merged inbox, read again every two minutes.
import { useEffect, useState } from "react";
import { receptionCommune, useBoitesMail, type MailRecu } from "../../donnees";
import { Badge, Bouton, Vide, useContexte } from "../../kit";
import { CarteBloc, heureOuDate, MAX, Rang, Rangs, ToutVoir, type ProprietesBloc } from "./communs";
import styles from "./tableauDeBord.module.css";

const RELECTURE_MS = 120_000;

export function Mails({ bloc }: ProprietesBloc) {
  const { aller } = useContexte();
  const reponse = useBoitesMail(useContexte().entreprise?.slug).boites;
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
    const minuterie = setInterval(charger, RELECTURE_MS);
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
              droite={<span className="doux">{heureOuDate(m.date)}</span>}
            />
          ))}
        </Rangs>
      )}
    </CarteBloc>
  );
}
